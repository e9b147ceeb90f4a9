#pragma once

// Every enumeration of the application, for code that works over all of them.

#include "shell/enums/account_enums.h"
#include "shell/enums/calculator_enums.h"
#include "shell/enums/community_enums.h"
#include "shell/enums/easy_measure_enums.h"
#include "shell/enums/frame_enums.h"
#include "shell/enums/freeform_enums.h"
#include "shell/enums/hand_sketch_enums.h"
#include "shell/enums/home_enums.h"
#include "shell/enums/land_measurement_enums.h"
#include "shell/enums/map_enums.h"
#include "shell/enums/primer_measure_enums.h"
#include "shell/enums/print_desk_enums.h"
#include "shell/enums/sheet_tool_enums.h"
#include "shell/enums/storage_enums.h"
#include "shell/enums/tetrawise_enums.h"
