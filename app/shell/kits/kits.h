#pragma once
// The shared kits of every screen, in one include. Each header lists its own calls; in short:
//
// Dialogs, sheets, toasts (app_dialogs.h)
//   showLightThemedDialog(context, builder, host) -> Future<any>   light dialog, answer or empty
//   showLightThemedDialogFor<T>(...)              -> Future<optional<T>>
//   lightDialogTheme(host), applyLightDialogTheme(subtree, host)
//   showAdaptiveSheet(context, builder, options)  -> Future<any>   sheet when compact, else dialog
//   showToast(context, message, error = false)                     1.9 s; red when error
//   dialogTitle(text), dialogText(text), dialogButton(label, kind, onPressed),
//   dialogAnswerButton(label, answer, kind)
// Labels (sheet_labels.h)
//   sheetLabel(key), fileNameStem(name), iconButtonTooltip(text),
//   bengaliTextSelectionLabels(), installTextSelectionLabels()
// Tiles and layout (press_scale_tile.h, hover_scope.h, appear_transition.h,
// messages_entry_button.h, two_pane_layout.h, settings_section.h)
//   PressScaleTile(child, onTap, haptic)     HoverScope(child), hoverFlagOf(w), isHoveredAt(w)
//   AppearTransition(child, index, limit)    MessagesEntryButton(iconOnly), communityInboxLinks()
//   TwoPaneLayout(start, end, startWidth, startFlex, endFlex)
//   SettingsSection(child, padding, onTap)   SwitchRow(label, value, onChange, checkbox, key)
// Light dialog body (dialog_frame.h)
//   DialogFrame({title, subtitle, icon, content, actions, maxWidth}), SpacedRow(children),
//   NoteBox(text, warning), ValueRow(label, value)
// Compact dark dialogs (compact_dialog.h, compact_dialog_button.h, compact_text_field.h)
//   CompactDialog(options), CompactDialogHeader(icon, accent, title, trailing),
//   CompactDialogButton(options), CompactTextField(options), CompactFieldCaption(caption, trailing)
// How-to sheet (how_to_sheet.h)
//   showHowToSheet(context, steps, title) -> Future<void>
// Feedback and start-up (shell/common/platform_feedback.h, install_app_kits.h)
//   selectionClickFeedback(), setSelectionClickHandler(f), installAppKits(services)

#include "shell/kits/app_dialogs.h"
#include "shell/kits/appear_transition.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_text_field.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/hover_scope.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/kits/install_app_kits.h"
#include "shell/kits/messages_entry_button.h"
#include "shell/common/platform_feedback.h"
#include "shell/kits/press_scale_tile.h"
#include "shell/kits/settings_section.h"
#include "shell/kits/sheet_labels.h"
#include "shell/kits/two_pane_layout.h"
