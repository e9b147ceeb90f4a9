/*
 * Takes the files handed to the app one URI at a time, tells from extension and content what each
 * is, and opens a tool with it or tells the user why not. drainExternalFiles starts a loop in
 * which drainNext takes a URI, has it read, passes it to routeHandedFile and begins again until
 * nothing is pending. Outside work goes through the one table of externalFileServices, whose
 * entries are looked up when they are needed. Answers arrive later, so the shell is held in a
 * QPointer and tested again after a wait, before anything is opened or shown.
 */
#include "storage/handoffs/external_file_router.h"

#include <QDebug>
#include <QWidget>
#include <map>
#include <stdexcept>

#include "framework/message_host.h"
#include "shell/app_keys.h"
#include "shell/app_services.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/zip_reader.h"
#include "shell/home/main_navigation_shell.h"
#include "shell/kits/sheet_labels.h"
#include "shell/launcher/freeform_screen.h"
#include "shell/launcher/launcher_dialogs.h"
#include "shell/launcher/survey_file_chooser.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/tabs/tab_commands.h"
#include "storage/core/storage_errors.h"
#include "storage/files/native_method.h"
#include "storage/files/qmk_bundle_tasks.h"
#include "storage/handoffs/cad_format_sniff.h"
#include "storage/handoffs/dxf_plot_handoff.h"

namespace quillmark {

namespace {

using framework::Future;
using framework::readyFuture;
using storage::PickedFile;
using storage::StorageFormatError;

const char* const kExternalFilesChannel = "quillmark/external_files";

// True from drainExternalFiles until the loop ends. Each path that ends the loop has to clear it,
// or later calls would return at once and new files would stay in the queue. It has no lock, so
// the drain and its callbacks belong on one thread.
bool drainRunning = false;

// The map is built on first use with the Freeform row already in it, so a row set later through
// setHandoffScreenFactory adds to it or replaces that row, whatever the order of start-up.
std::map<std::string, HandoffScreenFactory>& screenFactories() {
    static std::map<std::string, HandoffScreenFactory> factories = [] {
        std::map<std::string, HandoffScreenFactory> rows;
        rows[kFreeformSlug] = [](QWidget* context, const std::any& arguments) -> QWidget* {
            return new FreeformScreen(arguments, context);
        };
        return rows;
    }();
    return factories;
}

// A refusal or a damaged file whose message is meant for the user as it stands.
std::optional<QString> userMessageOf(const std::exception_ptr& error) {
    // Rethrowing lets the catch clauses sort the error by its type. Errors of other types give
    // none, and the caller then picks a general wording of its own.
    try {
        std::rethrow_exception(error);
    } catch (const StorageFormatError& e) {
        return QString::fromUtf8(e.what());
    } catch (const ZipFormatError& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return std::nullopt;
    }
}

// Looks for the host nearest to the context first, then for the app-wide one. With neither, the
// text goes to the log, so it is not lost without trace.
void showSnackBar(QWidget* context, const QString& message) {
    framework::MessageHost* host = context ? framework::MessageHost::maybeOf(context) : nullptr;
    if (!host) host = appMessengerKey().currentWidget();
    if (!host) {
        qWarning().noquote() << "No message host for:" << message;
        return;
    }
    framework::SnackBar bar;
    bar.message = message;
    bar.duration = std::chrono::milliseconds(4000);
    (void)host->showSnackBar(std::move(bar));
}

// Does nothing once the widget is gone or when no showMessage service is set, so callers need not
// test for either before reporting.
void say(const QPointer<QWidget>& context, const QString& message) {
    if (!context) return;
    ExternalFileServices& services = externalFileServices();
    if (services.showMessage) services.showMessage(context.data(), message);
}

// Where a question about a handed-in file shows: over the tool in front, whose session is drawn
// above the shell's routes, else over the shell. The tool it leads to still opens from the
// shell.
QWidget* questionContext(const QPointer<QWidget>& shell) {
    // A shell that is gone gives null even when a tool is in front, because the tool chosen in the
    // answer could not be opened from it.
    if (!shell) return nullptr;
    QWidget* front = frontSessionPage(toolSessionManager());
    return front ? front : shell.data();
}

// The std::any hides the type of the arguments, so the compiler cannot check the pairing: each
// caller must pass the struct that belongs to the slug, such as FreeformArguments with
// kFreeformSlug.
void open(const QPointer<QWidget>& context, const char* slug, std::any arguments) {
    if (!context) return;
    ExternalFileServices& services = externalFileServices();
    if (services.openTool) services.openTool(context.data(), slug, std::move(arguments));
}

// Runs after the file was read, so it asks for the shell afresh instead of relying on one found
// earlier. A .qmk bundle passes its URI and writable state; an imported legacy project passes no
// URI and false, which leaves the tool no file to write back to.
void openPrimerWithProject(nlohmann::ordered_json project, std::optional<std::string> uri,
                           bool writable) {
    QPointer<QWidget> context =
        externalFileServices().shellContext ? externalFileServices().shellContext() : nullptr;
    // The shell went away while the file was read: the file is dropped.
    if (!context) return;
    PrimerMeasureArguments arguments;
    arguments.projectMap = std::move(project);
    arguments.openedFileUri = std::move(uri);
    arguments.writable = writable;
    open(context, kPrimerMeasureSlug, std::move(arguments));
}

// Each value is tested for presence and for being a string before it is read: indexing a const
// JSON object with a missing key is undefined, and get on another type throws an error that
// userMessageOf does not know. A missing, mistyped or different value thus ends in the same
// refusal.
void checkQmkProject(const storage::QmkBundle& bundle) {
    const auto& manifest = bundle.manifest;
    const auto& document = bundle.document;
    const bool toolOk = manifest.is_object() && manifest.contains("toolSlug") &&
                        manifest["toolSlug"].is_string() &&
                        manifest["toolSlug"].get<std::string>() == kPrimerMeasureSlug;
    const bool versionOk = document.is_object() && document.contains("version") &&
                           document["version"].is_string() &&
                           document["version"].get<std::string>() == "qmk-measure-v1";
    if (!toolOk || !versionOk) throw StorageFormatError(otherToolProjectMessage().toStdString());
}

// Refusals leave as StorageFormatError, whose text userMessageOf passes on word for word. The two
// project kinds return the future of their reading, so the drain waits for them. Drawings and
// point files are only started here: they ask the user first, and the drain goes on to the next
// file meanwhile.
Future<void> routeHandedFile(const std::string& uri, PickedFile file) {
    ExternalFileServices& services = externalFileServices();
    QPointer<QWidget> context = services.shellContext ? services.shellContext() : nullptr;
    switch (classifyExternalFile(file)) {
        case ExternalFileKind::qmkBundle: {
            // An unknown writable state counts as read-only.
            const bool writable = file.writable.value_or(false);
            return services.readQmkBundle(std::move(file.bytes))
                .then([uri, writable](const storage::QmkBundle& bundle) {
                    checkQmkProject(bundle);
                    nlohmann::ordered_json project = bundle.document;
                    // The project id lives in the manifest, but the tool receives only the
                    // document, so it is copied across. The key is set in either case, to null
                    // when the manifest has no id.
                    project["qmkProjectId"] = bundle.manifest.contains("projectId")
                                                  ? bundle.manifest["projectId"]
                                                  : nlohmann::ordered_json();
                    openPrimerWithProject(std::move(project), uri, writable);
                });
        }
        case ExternalFileKind::legacyProject:
            return services.importLegacyQme(std::move(file.bytes))
                .then([](const nlohmann::ordered_json& project) {
                    openPrimerWithProject(project, std::nullopt, false);
                });
        case ExternalFileKind::kmzOrKml:
            throw StorageFormatError(kmzRefusalMessage().toStdString());
        case ExternalFileKind::dwg:
            throw StorageFormatError(dwgRefusalMessage().toStdString());
        case ExternalFileKind::dxf:
            // The returned future is dropped on purpose: routeDxfFile reports conversion errors
            // itself, and waiting would hold up the queue while a question is open. Without a
            // shell there is nobody to ask, so the file is dropped.
            if (context) (void)routeDxfFile(context.data(), std::move(file));
            return readyFuture();
        case ExternalFileKind::surveyPoints:
            if (context) {
                QString stem = fileStemOf(file.name);
                (void)routeSurveyFile(context.data(), std::move(file.bytes), std::move(stem));
            }
            return readyFuture();
        case ExternalFileKind::unsupported:
            break;
    }
    throw StorageFormatError(unsupportedFileMessage().toStdString());
}

// Asks for the shell again because the failure may come long after the read began. A message meant
// for the user stands alone; other errors are put behind the general "could not open" text as its
// detail.
void reportFailure(const std::exception_ptr& error) {
    ExternalFileServices& services = externalFileServices();
    QPointer<QWidget> context = services.shellContext ? services.shellContext() : nullptr;
    if (!context) return;
    const std::optional<QString> own = userMessageOf(error);
    say(context,
        own ? *own : fileOpenFailedMessage(QString::fromStdString(storage::failureText(error))));
}

// One round of the loop: take, read, route, then call itself from the completion of that file, so
// two files are not read side by side. A failure to take ends the loop; a failure of one file is
// reported and the loop goes on.
void drainNext() {
    ExternalFileServices& services = externalFileServices();
    QWidget* context = services.shellContext ? services.shellContext() : nullptr;
    if (!context || !services.takePending) {
        drainRunning = false;
        return;
    }
    Future<std::optional<std::string>> pending;
    // The service can fail in two ways, by throwing at the call or through its future. This block
    // handles the first and the completion below the second; both clear the flag.
    try {
        pending = services.takePending();
    } catch (...) {
        drainRunning = false;
        qWarning() << "Files handed in could not be taken:"
                   << storage::failureText(std::current_exception()).c_str();
        return;
    }
    pending.onComplete([](const Future<std::optional<std::string>>& taken) {
        if (taken.hasError()) {
            drainRunning = false;
            try {
                std::rethrow_exception(taken.error());
            } catch (const storage::MissingNativeMethodError&) {
                // No native side for files handed in: nothing to take.
            } catch (...) {
                qWarning() << "Files handed in could not be taken:"
                           << storage::failureText(std::current_exception()).c_str();
            }
            return;
        }
        const std::optional<std::string>& uri = taken.value();
        // No URI means the queue is empty, which is the normal end of the loop.
        if (!uri) {
            drainRunning = false;
            return;
        }
        ExternalFileServices& services = externalFileServices();
        // The callback keeps its own copy of the URI, since the reference points into the
        // completed future and may be dead when the bytes arrive.
        Future<void> handled =
            services.readFile(*uri).then([uri = *uri](const PickedFile& file) -> Future<void> {
                return routeHandedFile(uri, file);
            });
        handled.onComplete([](const Future<void>& done) {
            // Errors from reading and from routing both end up here. The next round starts after
            // either outcome, so one damaged file does not block those behind it.
            if (done.hasError()) reportFailure(done.error());
            drainNext();
        });
    });
}

// The drawing as plots and lines, asking for the unit when the drawing names none; none when the
// user gave up or the shell went away.
Future<std::optional<DxfPlotsAndLines>> convertDxf(const QPointer<QWidget>& context,
                                                   PickedFile file) {
    using Answer = std::optional<DxfPlotsAndLines>;
    // Missing services throw here at once, before there is a future to carry the error;
    // routeDxfFile wraps the call for that reason.
    ExternalFileServices& services = externalFileServices();
    if (!services.decodeCadFile || !services.dxfToPlotsAndLines) {
        throw StorageFormatError(handoffUnavailableMessage().toStdString());
    }
    return services.decodeCadFile(std::move(file))
        .then([context](const std::any& drawing) -> Future<Answer> {
            ExternalFileServices& services = externalFileServices();
            // The first pass is given no unit and so relies on the one the drawing names. If the
            // result has no feetPerUnit, it is thrown away and the same decoded drawing is
            // converted again with the user's answer, without decoding the file twice.
            DxfPlotsAndLines result = services.dxfToPlotsAndLines(drawing, std::nullopt);
            if (result.feetPerUnit) return readyFuture<Answer>(std::move(result));
            if (!context) return readyFuture<Answer>(std::nullopt);
            if (!services.askCadUnit) {
                throw StorageFormatError(handoffUnavailableMessage().toStdString());
            }
            return services.askCadUnit(questionContext(context))
                .then([context, drawing](const std::optional<double>& unit) -> Answer {
                    // Giving up on the question and losing the shell while it was open are treated
                    // alike: no drawing, and no message.
                    if (!unit || !context) return std::nullopt;
                    return externalFileServices().dxfToPlotsAndLines(drawing, *unit);
                });
        });
}

// Chooses plots, builds their hand-offs, lets neighbours be merged and opens Freeform with the
// result. A cancelled choice and an empty one both end quietly.
Future<void> sendPlotsToDivider(const QPointer<QWidget>& context, const DxfPlotsAndLines& result,
                                const QString& stem) {
    if (result.plots.empty()) {
        say(context, QStringLiteral("DXF-এ কোনো বন্ধ প্লট (closed polyline) পাওয়া যায়নি"));
        return readyFuture();
    }
    using Choice = std::optional<std::set<std::string>>;
    Future<Choice> chosen;
    // With a single plot there is nothing to choose, so its id is filled in directly. "0" is the
    // text the loop below compares for index 0, and the same id that dxfPlotPickItems gives the
    // first row.
    if (result.plots.size() == 1) {
        chosen = readyFuture<Choice>(std::set<std::string>{"0"});
    } else {
        ExternalFileServices& services = externalFileServices();
        chosen = services.choosePrintDeskItems(
            questionContext(context), dxfPlotPickItems(result.plots), dxfPlotPickOptions());
    }
    return chosen.then([context, plots = result.plots, stem](const Choice& choice) {
        if (!choice || choice->empty() || !context) return;
        // Too many plots are refused as a whole, not cut down: with a limit of 20, ticking 21
        // sends none. The count is of ticked plots before merging.
        if (choice->size() > static_cast<std::size_t>(kMaxDxfPlotsToDivider)) {
            say(context, QStringLiteral("একবারে সর্বোচ্চ ") +
                             formatBengaliDigits(QString::number(kMaxDxfPlotsToDivider)) +
                             QStringLiteral("টি প্লট পাঠানো যায়"));
            return;
        }
        std::vector<nlohmann::ordered_json> handoffs;
        // Walks the plots and not the chosen ids, so the hand-offs keep drawing order. The set is
        // sorted as text and would put "10" before "2".
        for (std::size_t i = 0; i < plots.size(); ++i) {
            if (choice->contains(std::to_string(i))) {
                handoffs.push_back(dxfPlotHandoff(plots[i], static_cast<int>(i), stem));
            }
        }
        if (handoffs.empty()) return;  // ids that name no plot
        ExternalFileServices& services = externalFileServices();
        // Merging is optional and may return fewer maps than it was given, so the size is looked
        // at only afterwards.
        if (services.mergeSelectedPlots)
            handoffs = services.mergeSelectedPlots(std::move(handoffs));
        FreeformArguments arguments;
        // One plot travels as a plain object, several as an array. Two plots merged into one
        // therefore arrive in the same form as a single chosen plot.
        if (handoffs.size() == 1) {
            arguments.plotHandoff = std::move(handoffs.front());
        } else {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (auto& handoff : handoffs) list.push_back(std::move(handoff));
            arguments.plotHandoff = std::move(list);
        }
        open(context, kFreeformSlug, std::move(arguments));
    });
}

}  // namespace

// The order of the tests decides. Project and map extensions win before the content is searched
// for a drawing, and a drawing is looked for before the point extensions: a .txt file with the
// word SECTION in its first 256 bytes is a DXF, while one with only INTERSECTION there stays a
// point file.
ExternalFileKind classifyExternalFile(const PickedFile& file) {
    const std::string extension = storage::fileExtensionOf(file);
    if (extension == "qmk") return ExternalFileKind::qmkBundle;
    if (extension == "kmz" || extension == "kml") return ExternalFileKind::kmzOrKml;
    // Must come before the next test, which takes every remaining .zip for a legacy project.
    if (extension == "zip" && isKmzBytes(file.bytes)) return ExternalFileKind::kmzOrKml;
    if (extension == "qme" || extension == "zip") return ExternalFileKind::legacyProject;
    const std::optional<std::string> cad = sniffCadFormat(file);
    if (cad == "dwg") return ExternalFileKind::dwg;
    if (cad == "dxf") return ExternalFileKind::dxf;
    // The empty string admits files without an extension, so they are tried as point lists instead
    // of being refused.
    static const std::set<std::string> pointFiles = {"csv", "txt", "pts", "xyz", "asc", ""};
    if (pointFiles.contains(extension)) return ExternalFileKind::surveyPoints;
    return ExternalFileKind::unsupported;
}

// Cuts at the last dot: "site.v2.csv" gives "site.v2", a name without a dot stays whole, and
// ".csv" gives an empty stem. The DXF route names its work by another rule, so the two can differ
// for the same file name.
QString fileStemOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return QString::fromStdString(dot == std::string::npos ? name : name.substr(0, dot));
}

QString kmzRefusalMessage() {
    return QStringLiteral(
        "KMZ/KML ফাইল Google Earth-এ খুলুন। মৌজা ম্যাপ দেখতে অ্যাপের \"গুগল "
        "ম্যাপে মৌজা ম্যাপ\" ব্যবহার করুন।");
}

QString dwgRefusalMessage() {
    return QStringLiteral(
        "DWG ফাইল খোলা যায় না · AutoCAD-এ ফাইলটি খুলে \"Save As → AutoCAD DXF "
        "(*.dxf)\" দিয়ে সেভ করুন, তারপর DXF খুলুন");
}

QString unsupportedFileMessage() {
    return QStringLiteral("শুধু .qmk, DXF, KMZ/KML অথবা টোটাল স্টেশন/RTK (CSV, TXT, PTS) ফাইল খুলুন");
}

QString otherToolProjectMessage() {
    return QStringLiteral("এই প্রজেক্টের টুল এখনও চালু হয়নি");
}

QString fileOpenFailedMessage(const QString& detail) {
    return QStringLiteral("ফাইল খোলা যায়নি: ") + detail;
}

QString handoffUnavailableMessage() {
    return QStringLiteral("এই ফাইল খোলার ব্যবস্থা এই সংস্করণে এখনও নেই");
}

// Entries not assigned here keep what ExternalFileServices starts them with. The routes test
// optional ones such as chooseDxfTarget, readSurveyPointBytes and mergeSelectedPlots before use,
// and an empty one of the first two makes its route say that the file cannot be opened yet.
ExternalFileServices defaultExternalFileServices() {
    ExternalFileServices services;
    services.shellContext = [] { return externalFilesContext(); };
    services.takePending = [] {
        return storage::invokeNativeMethod(kExternalFilesChannel, "takePending")
            .then([](const embedding::EncodableValue& answer) -> std::optional<std::string> {
                // Null is the platform's way of saying that nothing is pending, and it ends the
                // drain. An answer that is neither null nor text throws, which the drain logs
                // before it stops.
                if (answer.isNull()) return std::nullopt;
                if (const auto* text = answer.getIf<std::string>()) return *text;
                throw std::runtime_error("takePending answered something other than a file URI");
            });
    };
    services.readFile = [](const std::string& uri) { return storage::readPickedFile(uri); };
    services.readQmkBundle = [](std::vector<std::uint8_t> bytes) {
        return storage::readQmkBundle(std::move(bytes));
    };
    services.importLegacyQme = [](std::vector<std::uint8_t> bytes) {
        return storage::importLegacyQme(std::move(bytes));
    };
    services.showSurveyOpenErrorDialog = [](QWidget* context) {
        return showSurveyOpenErrorDialog(context);
    };
    services.chooseSurveyFileTool = [](QWidget* context, const QString& stem,
                                       const QString& summary) {
        return chooseSurveyFileTool(context, stem, summary);
    };
    services.choosePrintDeskItems = [](QWidget* context, std::vector<PrintDeskPickItem> items,
                                       PrintDeskPickOptions options) {
        return choosePrintDeskItems(context, std::move(items), std::move(options));
    };
    services.openTool = openHandoffTool;
    services.showMessage = showSnackBar;
    return services;
}

// Returned by reference to one shared table, so a replaced entry takes effect for the next lookup,
// even in a drain that is already running.
ExternalFileServices& externalFileServices() {
    static ExternalFileServices services = defaultExternalFileServices();
    return services;
}

// Setting an empty factory takes the tool out of use: handoffScreenBuilder treats it like an
// unknown slug. Builders made earlier keep their own copy of the old factory.
void setHandoffScreenFactory(const std::string& slug, HandoffScreenFactory factory) {
    screenFactories()[slug] = std::move(factory);
}

// The builder owns copies of the factory and the arguments, so it can run after the caller has
// returned. It hands the arguments on as const and keeps them, which lets it build the screen more
// than once.
ScreenBuilder handoffScreenBuilder(const std::string& slug, std::any arguments) {
    auto found = screenFactories().find(slug);
    if (found == screenFactories().end() || !found->second) return {};
    return [factory = found->second, arguments = std::move(arguments)](QWidget* parent) {
        return factory(parent, arguments);
    };
}

void openHandoffTool(QWidget* context, const std::string& slug, std::any arguments) {
    // An empty builder ends in the launcher's unavailable dialog.
    (void)openToolWithPayload(context, slug, handoffScreenBuilder(slug, std::move(arguments)));
}

void drainExternalFiles() {
    // A running drain takes the new files too: it keeps taking until the queue is empty.
    if (drainRunning) return;
    // Set before the first round, because drainNext may finish within this very call and clear it.
    // Setting it afterwards would leave it true with no drain running.
    drainRunning = true;
    drainNext();
}

bool externalFilesDrainRunning() {
    return drainRunning;
}

// Asks for the target first and reads the drawing only when the choice needs it. Primer takes the
// file as it is; Easy Measure and Freeform take converted plots and lines. Other slugs, no choice
// or a lost shell end without a message.
Future<void> routeDxfFile(QWidget* context, PickedFile file) {
    QPointer<QWidget> shell(context);
    ExternalFileServices& services = externalFileServices();
    if (!services.chooseDxfTarget) {
        say(shell, handoffUnavailableMessage());
        return readyFuture();
    }
    return services
        .chooseDxfTarget(questionContext(shell), file)
        // The routing holds the file until the tool is chosen, then hands it on: a large
        // drawing's bytes are not held twice while it is read.
        .then([shell, file](const std::optional<std::string>& slug) mutable -> Future<void> {
            if (!slug || !shell) return readyFuture();
            if (*slug == kPrimerMeasureSlug) {
                PrimerMeasureArguments arguments;
                arguments.openedFile = std::move(file);
                arguments.writable = false;
                open(shell, kPrimerMeasureSlug, std::move(arguments));
                return readyFuture();
            }
            if (*slug != kEasyMeasureSlug && *slug != kFreeformSlug) return readyFuture();
            const std::string target = *slug;
            // The drawing's name in the tool is the file name up to its first dot, as every tool
            // names work taken from a picked file.
            const QString stem = fileNameStem(QString::fromStdString(file.name));
            Future<std::optional<DxfPlotsAndLines>> converted;
            // convertDxf can throw before it returns a future. Turning that into a failed future
            // lets the one catchError below handle it together with errors that come later.
            try {
                // Moves the file away, so the stem had to be taken from its name beforehand.
                converted = convertDxf(shell, std::move(file));
            } catch (...) {
                converted =
                    Future<std::optional<DxfPlotsAndLines>>::failed(std::current_exception());
            }
            return converted
                .catchError([shell](std::exception_ptr error) -> std::optional<DxfPlotsAndLines> {
                    // Once the user has been told, the error becomes an empty result. The next
                    // step then does nothing, and the route's future does not carry the failure on
                    // to a second report.
                    const std::optional<QString> own = userMessageOf(error);
                    say(shell, own ? *own : QStringLiteral("DXF ফাইলটি পড়া যায়নি"));
                    return std::nullopt;
                })
                .then([shell, target,
                       stem](const std::optional<DxfPlotsAndLines>& result) -> Future<void> {
                    if (!result || !shell) return readyFuture();
                    if (target == kEasyMeasureSlug) {
                        // Lines alone are enough for Easy Measure. The divider needs closed plots,
                        // so sendPlotsToDivider makes a stricter test of its own.
                        if (result->plots.empty() && result->lines.empty()) {
                            say(shell, QStringLiteral("DXF-এ কোনো প্লট বা লাইন পাওয়া যায়নি"));
                            return readyFuture();
                        }
                        EasyMeasureArguments arguments;
                        arguments.name = stem;
                        arguments.dxfImport = *result;
                        open(shell, kEasyMeasureSlug, std::move(arguments));
                        return readyFuture();
                    }
                    return sendPlotsToDivider(shell, *result, stem);
                });
        });
}

// Parses before asking, since the chooser shows the summary of the points and an unreadable file
// should not lead to a question about tools.
Future<void> routeSurveyFile(QWidget* context, std::vector<std::uint8_t> bytes, QString stem) {
    QPointer<QWidget> shell(context);
    ExternalFileServices& services = externalFileServices();
    if (!services.readSurveyPointBytes) {
        say(shell, handoffUnavailableMessage());
        return readyFuture();
    }
    std::optional<SurveyImport> parsed;
    try {
        parsed = services.readSurveyPointBytes(bytes);
    } catch (...) {
        // The parser's own error text is not shown; the dialog stands in for it, and its future is
        // returned so that the route lasts until it is done.
        if (shell && services.showSurveyOpenErrorDialog) {
            return services.showSurveyOpenErrorDialog(questionContext(shell));
        }
        return readyFuture();
    }
    if (!shell) return readyFuture();
    // Taken out beforehand because the parsed import is moved into the callback in the statement
    // that follows.
    const QString summary = parsed->summary;
    return services.chooseSurveyFileTool(questionContext(shell), stem, summary)
        .then([shell, bytes = std::move(bytes), stem,
               parsed = std::move(*parsed)](const std::optional<std::string>& slug) {
            if (!slug || !shell) return;
            // Each tool gets the parsed points and the stem. Primer and Freeform also get the
            // source bytes, which is why the callback keeps them beside the parsed form. A slug
            // that matches none of the three opens nothing.
            if (*slug == kEasyMeasureSlug) {
                EasyMeasureArguments arguments;
                arguments.surveyImport = parsed;
                arguments.name = stem;
                open(shell, kEasyMeasureSlug, std::move(arguments));
            } else if (*slug == kPrimerMeasureSlug) {
                PrimerMeasureArguments arguments;
                arguments.surveySourceBytes = bytes;
                arguments.surveyImport = parsed;
                arguments.name = stem;
                arguments.writable = false;
                open(shell, kPrimerMeasureSlug, std::move(arguments));
            } else if (*slug == kFreeformSlug) {
                FreeformArguments arguments;
                arguments.surveyImport = parsed;
                arguments.sourceName = stem;
                arguments.sourceBytes = bytes;
                open(shell, kFreeformSlug, std::move(arguments));
            }
        });
}

// Call this before the shell asks for pending files, as the hook is what links the two. The widget
// it passes is ignored: each round of the drain asks shellContext for the current one.
void installExternalFileRouting() {
    mainShellPages().drainExternalFiles = [](QWidget*) { drainExternalFiles(); };
}

}  // namespace quillmark
