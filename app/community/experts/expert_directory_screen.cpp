/*
 * Shows the expert directory as one scrolling page with a search field, filter chips and a list
 * that grows page by page. A filter pick changes query_ and calls reload, which asks for the first
 * page; loadMore appends the next one. Typed search asks the service for nothing and only narrows
 * the experts already loaded. State changes are drawn by rebuild, which replaces the chips and the
 * body but leaves the search field alone. A generation number discards answers to superseded
 * queries, and weak copies of alive_ stop callbacks that arrive after the screen is gone.
 */
#include "community/experts/expert_directory_screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "community/experts/area_names.h"
#include "community/experts/expert_directory_data.h"
#include "community/experts/expert_profile_screen.h"
#include "community/experts/expert_qt_text.h"
#include "community/experts/expert_widgets.h"
#include "community/experts/page_bar.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "services/client/community_rest_client.h"
#include "services/notices/notice_page_frame.h"
#include "shell/common/bengali_text.h"
#include "shell/community_kit/community_badges.h"
#include "shell/community_kit/community_cards.h"
#include "shell/community_kit/community_icons.h"
#include "shell/community_kit/community_pill.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/progress_ring.h"

namespace quillmark::experts {

namespace {

// The counterpart of qs for optional text: no value stays no value, and does not become an empty
// string.
std::optional<std::string> sv(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return text->toStdString();
}

// Rethrows the stored exception to learn its type. Only the client's own error carries a message
// to show; other exceptions give no value, and the caller uses its general text.
std::optional<QString> restMessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CommunityRestError& rest) {
        return qs(rest.message);
    } catch (...) {
        return std::nullopt;
    }
}

bool directoryContains(const QString& haystack, const QString& needle) {
    return haystack.contains(needle);
}

}  // namespace

ExpertDirectoryScreen::ExpertDirectoryScreen(std::optional<ExpertQuery> initialQuery,
                                             CommunityRestClient* client, QWidget* parent)
    : QWidget(parent), client_(client), query_(initialQuery.value_or(ExpertQuery())) {
    // The screen starts at the first page whatever the caller's query says, because loadMore
    // counts on from the pages already in experts_.
    query_.page = 1;
    framework::setKey(this, QStringLiteral("expert-directory"));
    setFocusPolicy(Qt::StrongFocus);
    fillPageBackground(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(expertPageBar(this, QStringLiteral("বিশেষজ্ঞ তালিকা"),
                                    QStringLiteral("expert-directory-title")));

    // One scrolling page under the title bar: the search field and the filter chips scroll away
    // with the list; the page stays while the chips and the list are rebuilt, so the search
    // field keeps its text and focus.
    // A wheel turned further up at the top pulls the list down: the first page is asked again
    // past the cache.
    scroll_ = new PullRefreshScroll([this] { reload(true); }, this);
    framework::setKey(scroll_, QStringLiteral("expert-list"));
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { maybeLoadMoreOnScroll(); });
    column->addWidget(scroll_, 1);
    // This widget is made once and survives each rebuild; only the contents of chipsHolder_ and
    // bodyHolder_ are exchanged.
    auto* page = new QWidget(scroll_->widget());
    framework::setKey(page, QStringLiteral("expert-directory-page"));
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 4, 16, 4);
    searchRow->setSpacing(6);
    search_ = new QLineEdit(page);
    search_->setPlaceholderText(QStringLiteral("নাম, পদবি বা জেলা দিয়ে খুঁজুন"));
    search_->setMinimumHeight(44);
    search_->setClearButtonEnabled(false);
    {
        auto* lens = search_->addAction(
            namedFontIcon("search", framework::themeOf(parent ? parent : this).palette.mutedText,
                          20),
            QLineEdit::LeadingPosition);
        lens->setObjectName(QStringLiteral("expert-search-icon"));
        lens->setProperty("glyph", QStringLiteral("search"));
    }
    framework::setKey(search_, QStringLiteral("expert-search"));
    // The handler uses searchClear_, which is created further down; that works because the signal
    // fires only on later edits. Text of spaces alone trims to nothing, so it filters nothing and
    // shows no clear button.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        searchText_ = text.trimmed();
        searchClear_->setVisible(!searchText_.isEmpty());
        rebuild();
    });
    searchRow->addWidget(search_, 1);
    searchClear_ = new QToolButton(page);
    setGlyphIcon(searchClear_, CommunityGlyph::close,
                 framework::themeOf(parent ? parent : this).palette.mutedText, 20);
    searchClear_->setToolTip(QStringLiteral("খোঁজা মুছুন"));
    searchClear_->setAutoRaise(true);
    searchClear_->setVisible(false);
    framework::setKey(searchClear_, QStringLiteral("expert-search-clear"));
    // Clearing the field fires textChanged, whose handler hides this button and brings back the
    // full list.
    connect(searchClear_, &QToolButton::clicked, this, [this] { search_->clear(); });
    searchRow->addWidget(searchClear_);
    pageColumn->addLayout(searchRow);

    chipsHolder_ = new QVBoxLayout;
    chipsHolder_->setContentsMargins(0, 0, 0, 0);
    pageColumn->addLayout(chipsHolder_);
    bodyHolder_ = new QVBoxLayout;
    bodyHolder_->setContentsMargins(0, 0, 0, 0);
    pageColumn->addLayout(bodyHolder_, 1);
    QVBoxLayout* holder = scroll_->column();
    holder->setContentsMargins(0, 0, 0, 0);
    holder->setSpacing(0);
    holder->addWidget(page);
    // Builds the first chips and body at once, so both holders are filled before the first load
    // begins.
    rebuild();
}

ExpertDirectoryScreen::~ExpertDirectoryScreen() {
    *alive_ = false;
}

// Resolved at each call, so a screen made without a client uses whichever shared client is current
// at that time.
CommunityRestClient& ExpertDirectoryScreen::client() {
    return client_ ? *client_ : serviceRestClientOf();
}

void ExpertDirectoryScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget is shown again whenever it returns from being hidden; the flag keeps that from
    // reloading the list and losing the pages already added.
    if (started_) return;
    started_ = true;
    reload(false);
    loadFilterLists();
}

// F5 asks past the cache like the pull gesture; other keys go on to the base class.
void ExpertDirectoryScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        reload(true);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Searches only the loaded experts, matching part of the name, designation, institution, district
// or upazila without regard to letter case. The result keeps the order of experts_.
std::vector<ExpertProfile> ExpertDirectoryScreen::visibleExperts() const {
    if (searchText_.isEmpty()) return experts_;
    const QString q = searchText_.toLower();
    std::vector<ExpertProfile> out;
    for (const ExpertProfile& e : experts_) {
        if (directoryContains(qs(e.name).toLower(), q) ||
            directoryContains(qs(e.displayDesignation()).toLower(), q) ||
            directoryContains(qs(e.institution).toLower(), q) ||
            directoryContains(qs(e.district).toLower(), q) ||
            directoryContains(qs(e.upazila).toLower(), q) ||
            directoryContains(bengaliAreaName(qs(e.district)), q)) {
            out.push_back(e);
        }
    }
    return out;
}

void ExpertDirectoryScreen::loadFilterLists() {
    std::weak_ptr<bool> alive = alive_;
    // The same client is kept for the second request, so both filter lists come from one client.
    CommunityRestClient* c = &client();
    loadDivisions(*c).onComplete(
        [this, alive, c](const framework::Future<std::vector<std::string>>& f) {
            if (alive.expired()) return;
            divisionChoices_.clear();
            if (f.hasError()) {
                // If the service cannot give the divisions, the built-in table supplies their
                // Bengali names, so the filter still works.
                for (const auto& [bengali, english] : divisionNameTable())
                    divisionChoices_.push_back(bengali);
            } else {
                for (const std::string& name : f.value()) divisionChoices_.push_back(qs(name));
            }
            // Asked after the divisions have arrived or failed, so a failure there does not cost
            // the categories.
            loadExpertCategories(*c).onComplete(
                [this, alive](const framework::Future<std::vector<NamedItem>>& cf) {
                    // On failure categories_ stays empty and buildChips leaves the category chip
                    // out; no message is shown.
                    if (alive.expired() || cf.hasError()) return;
                    categories_ = cf.value();
                    rebuild();
                });
        });
}

// Loads the first page of the current query and replaces the list with it. The loading state is
// drawn before the request is made, and the returned future completes on success, failure and a
// dropped answer alike.
framework::Future<void> ExpertDirectoryScreen::reload(bool forceRefresh) {
    // Each reload takes a new number. If number 3 is still waiting when a filter changes, the new
    // call takes 4, and the answer to 3 is dropped because 3 is no longer current.
    const int mine = ++generation_;
    loading_ = true;
    error_.reset();
    rebuild();
    ExpertQuery first = query_;
    first.page = 1;
    std::weak_ptr<bool> alive = alive_;
    framework::Promise<void> done;
    loadExperts(client(), first, forceRefresh)
        .onComplete([this, alive, mine, done](const framework::Future<ExpertPage>& f) {
            if (alive.expired() || mine != generation_) {
                // Completed even though the answer is ignored; otherwise whoever waits on this
                // future would wait forever.
                done.complete();
                return;
            }
            if (f.hasError()) {
                loading_ = false;
                // Only the error text is set: experts_ keeps its old contents, while buildBody
                // shows the failure card in their place.
                error_ = restMessageOf(f.error()).value_or(QStringLiteral("তালিকা আনা যায়নি"));
            } else {
                const ExpertPage& page = f.value();
                experts_ = page.experts;
                total_ = page.total;
                // With 3 pages, the first leaves more to load; with 1 page, or 0 for an empty
                // result, nothing more is offered.
                hasMore_ = page.page < page.pages;
                // query_.page holds the last page loaded, so the next loadMore asks for page 2.
                query_.page = 1;
                loading_ = false;
                refreshUpazilaChoices();
            }
            rebuild();
            done.complete();
        });
    return done.future();
}

framework::Future<void> ExpertDirectoryScreen::loadMore() {
    // The current number is only read, not raised: a reload started meanwhile makes this answer
    // outdated, while loading more does not disturb a reload.
    const int mine = generation_;
    // Set before the rebuild, because the rebuild can move the scroll bar and so call
    // maybeLoadMoreOnScroll, which would otherwise start the same page again.
    loadingMore_ = true;
    rebuild();
    ExpertQuery next = query_;
    next.page = query_.page + 1;
    std::weak_ptr<bool> alive = alive_;
    framework::Promise<void> done;
    loadExperts(client(), next, false)
        .onComplete([this, alive, mine, done](const framework::Future<ExpertPage>& f) {
            if (alive.expired()) {
                done.complete();
                return;
            }
            if (mine != generation_) {
                // The flag must fall even when the answer is dropped, or scrolling could not load
                // further pages. The experts are not added, since they belong to the earlier
                // query.
                loadingMore_ = false;
                done.complete();
                return;
            }
            if (f.hasError()) {
                // The loaded experts and query_.page are left as they were, so another try asks
                // for the same page.
                showScreenMessage(this, QStringLiteral("আরও লোড করা যায়নি"));
            } else {
                const ExpertPage& page = f.value();
                experts_.insert(experts_.end(), page.experts.begin(), page.experts.end());
                // An empty page ends the list even if the page count promises more; without this,
                // scrolling would go on asking for pages that add nothing.
                hasMore_ = page.page < page.pages && !page.experts.empty();
                query_.page = page.page;
                refreshUpazilaChoices();
            }
            loadingMore_ = false;
            rebuild();
            done.complete();
        });
    return done.future();
}

// Collects the upazila names found among the loaded experts, once each and sorted by the set.
// Without a district the choices stay empty, so this must run again whenever the experts change.
void ExpertDirectoryScreen::refreshUpazilaChoices() {
    upazilaChoices_.clear();
    if (!query_.district) return;
    std::set<QString> names;
    for (const ExpertProfile& e : experts_) {
        const QString name = qs(e.upazila).trimmed();
        if (!name.isEmpty()) names.insert(name);
    }
    // The chosen upazila is added even when no loaded expert has it, so the sheet can still show
    // it as selected.
    if (query_.upazila && !query_.upazila->empty()) names.insert(qs(*query_.upazila));
    // QString orders by UTF-16 code units.
    upazilaChoices_.assign(names.begin(), names.end());
}

framework::Future<void> ExpertDirectoryScreen::pickDivision() {
    std::weak_ptr<bool> alive = alive_;
    return showChoiceSheet(this, QStringLiteral("বিভাগ বেছে নিন"), divisionChoices_,
                           chosenDivision_, QStringLiteral("সব বিভাগ"))
        .then([this, alive](const std::optional<QString>& result) {
            // No result means the sheet was closed and nothing changes; an empty string is read as
            // the "all" row and removes the filter. The other pickers follow the same rule.
            if (alive.expired() || !result) return;
            const bool all = result->isEmpty();
            chosenDivision_ = all ? std::nullopt : result;
            // A district and an upazila belong to one division, so both are dropped before the
            // reload; kept, they could contradict the new division and match nobody.
            chosenDistrict_.reset();
            districtChoices_.clear();
            query_.division =
                all ? std::nullopt : std::optional(englishDivisionName(*result).toStdString());
            query_.district.reset();
            query_.upazila.reset();
            // The list is asked for first and does not wait for the district names, which are
            // needed only when the district sheet opens.
            reload(false);
            if (all) return;
            const QString chosen = *result;
            loadDistricts(client(), chosen.toStdString())
                .onComplete(
                    [this, alive, chosen](const framework::Future<std::vector<std::string>>& f) {
                        if (alive.expired()) return;
                        if (f.hasError()) {
                            districtChoices_.clear();
                            // The table does not say which division a district is in, so this
                            // fallback offers all 64.
                            for (const auto& [bengali, english] : districtNameTable())
                                districtChoices_.push_back(bengali);
                        } else {
                            // Picking another division while this request was under way makes its
                            // names outdated, and they must not replace the newer division's
                            // districts.
                            if (chosenDivision_ != chosen) return;
                            districtChoices_.clear();
                            for (const std::string& name : f.value())
                                districtChoices_.push_back(qs(name));
                        }
                    });
        });
}

framework::Future<void> ExpertDirectoryScreen::pickDistrict() {
    std::weak_ptr<bool> alive = alive_;
    // A district is chosen within a division, so the division sheet comes first when none is set;
    // otherwise a ready future lets the next step run without it.
    framework::Future<void> divisionFirst =
        chosenDivision_ ? framework::readyFuture() : pickDivision();
    return divisionFirst.then([this, alive]() -> framework::Future<void> {
        // Closing the division sheet, or choosing all divisions there, leaves no division, and the
        // district sheet is then not opened.
        if (alive.expired() || !chosenDivision_) return framework::readyFuture();
        return showChoiceSheet(this, QStringLiteral("জেলা বেছে নিন"), districtChoices_,
                               chosenDistrict_, QStringLiteral("সব জেলা"))
            .then([this, alive](const std::optional<QString>& result) {
                if (alive.expired() || !result) return;
                const bool all = result->isEmpty();
                chosenDistrict_ = all ? std::nullopt : result;
                query_.district =
                    all ? std::nullopt : std::optional(englishDistrictName(*result).toStdString());
                // The upazila belonged to the previous district, so it goes even when only the
                // district was changed.
                query_.upazila.reset();
                // A district's experts are few enough to load at once, so its upazilas show.
                query_.perPage = all ? 20 : 100;
                reload(false);
            });
    });
}

framework::Future<void> ExpertDirectoryScreen::pickUpazila() {
    std::weak_ptr<bool> alive = alive_;
    std::optional<QString> selected;
    // The upazila is kept in the query as the service spells it, so it needs no area table here or
    // when it is sent.
    if (query_.upazila) selected = qs(*query_.upazila);
    return showChoiceSheet(this, QStringLiteral("উপজেলা বেছে নিন"), upazilaChoices_, selected,
                           QStringLiteral("সব উপজেলা"))
        .then([this, alive](const std::optional<QString>& result) {
            if (alive.expired() || !result) return;
            // Only the query changes; the chip reads its label from there at the next rebuild.
            query_.upazila = result->isEmpty() ? std::nullopt : sv(result);
            reload(false);
        });
}

framework::Future<void> ExpertDirectoryScreen::pickCategory() {
    std::weak_ptr<bool> alive = alive_;
    std::vector<QString> names;
    std::optional<QString> selected;
    for (const NamedItem& item : categories_) {
        names.push_back(item.name);
        // The query holds a slug but the sheet shows names, so the slug is turned back into a name
        // to mark the selected row; the first match wins.
        if (!selected && query_.category && item.slug == *query_.category) selected = item.name;
    }
    return showChoiceSheet(this, QStringLiteral("সেবার ধরন"), names, selected,
                           QStringLiteral("সব সেবা"))
        .then([this, alive](const std::optional<QString>& result) {
            if (alive.expired() || !result) return;
            // Cleared before the search, so the "all" row, or a name no longer in categories_,
            // leaves the query without a category.
            query_.category.reset();
            if (!result->isEmpty()) {
                for (const NamedItem& item : categories_) {
                    if (item.name == *result) {
                        query_.category = item.slug;
                        break;
                    }
                }
            }
            reload(false);
        });
}

// The chip's look follows query_.verified, and reload rebuilds the chips at once, so the change
// shows before the answer arrives.
void ExpertDirectoryScreen::toggleVerified() {
    query_.verified = !query_.verified;
    reload(false);
}

void ExpertDirectoryScreen::clearFilters() {
    chosenDivision_.reset();
    chosenDistrict_.reset();
    districtChoices_.clear();
    upazilaChoices_.clear();
    // A fresh query also restores the page size that a chosen district had raised, and drops
    // whatever filters the screen was opened with.
    query_ = ExpertQuery();
    {
        // Keeps textChanged from running its handler, which would rebuild the screen just before
        // reload does so again. The handler's other work, the stored text and the clear button, is
        // therefore done by hand below.
        const QSignalBlocker quiet(search_);
        search_->clear();
    }
    searchText_.clear();
    searchClear_->setVisible(false);
    reload(false);
}

// Going through the field fires the same signal as typing, so the filter, the clear button and the
// list follow.
void ExpertDirectoryScreen::setSearchText(const QString& text) {
    search_->setText(text);
}

void ExpertDirectoryScreen::maybeLoadMoreOnScroll() {
    // These flags keep scroll events from starting a load when no page is left or one is already
    // on its way.
    if (!hasMore_ || loading_ || loadingMore_) return;
    QScrollBar* bar = scroll_->verticalScrollBar();
    // Loads ahead while less than 400 pixels remain below: with a maximum of 2000, position 1700
    // leaves 300 and loads, while 1500 leaves 500 and does not.
    if (bar->maximum() - bar->value() < 400) loadMore();
}

void ExpertDirectoryScreen::openProfile(const ExpertProfile& expert) {
    // Passes client_ as it was given, possibly null, and not the resolved client.
    openExpertProfile(this, expert, client_);
}

// Replaces the chips and the body with ones built from the current state. Anything that must
// survive, such as the search text, the scroll position or a chip's last look, has to be kept
// outside these two widgets.
void ExpertDirectoryScreen::rebuild() {
    if (chips_) {
        chipsHolder_->removeWidget(chips_);
        chips_->hide();
        // Deletion waits for the event loop because a rebuild is often started by a click inside
        // these very widgets, as when the verified chip calls toggleVerified; deleting the sender
        // during its own signal would crash.
        chips_->deleteLater();
    }
    // Read before the body is exchanged, since the page can shrink meanwhile and pull the bar
    // back; it is set again at the end, within the range the bar then has.
    const int position = scroll_->verticalScrollBar()->value();
    chips_ = buildChips();
    chipsHolder_->addWidget(chips_);
    if (body_) {
        bodyHolder_->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
    }
    body_ = buildBody();
    bodyHolder_->addWidget(body_);
    scroll_->verticalScrollBar()->setValue(position);
}

// Builds the row of filter chips anew in its own sideways scrolling area. Labels and selection
// come from the chosen names and query_, so a filter changed anywhere shows after the next
// rebuild.
QWidget* ExpertDirectoryScreen::buildChips() {
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setFixedHeight(60);
    // When the chips overflow the width the sideways scroll bar comes under them, not over them:
    // the row grows by the bar's height so every chip keeps its whole height.
    QScrollBar* sideways = area->horizontalScrollBar();
    connect(sideways, &QScrollBar::rangeChanged, area, [area, sideways](int, int maximum) {
        area->setFixedHeight(60 + (maximum > 0 ? sideways->sizeHint().height() : 0));
    });
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->setSpacing(8);
    std::weak_ptr<bool> alive = alive_;
    // The key names the chip for lookup and also files its last state in chipStates_, so it must
    // be unique in the row and the same at each rebuild.
    const auto chip = [&](const QString& key, CommunityGlyph icon, const QString& label,
                          bool selected, std::function<void()> tap) {
        // A chip whose state changed since the row was last built passes from its old look.
        const auto shown = chipStates_.find(key);
        // A chip built for the first time has no earlier state and gets no value, so it has no old
        // look to pass from.
        auto* c = new DirectoryFilterChip(icon, label, selected, std::move(tap), row,
                                          shown == chipStates_.end()
                                              ? std::optional<bool>()
                                              : std::optional<bool>(shown->second));
        // Written only after the chip has been made, because shown points at this same entry and
        // the chip needs the earlier value.
        chipStates_[key] = selected;
        framework::setKey(c, key);
        layout->addWidget(c);
    };
    chip(QStringLiteral("filter-division"), CommunityGlyph::map,
         chosenDivision_.value_or(QStringLiteral("বিভাগ")), chosenDivision_.has_value(),
         [this] { pickDivision(); });
    chip(QStringLiteral("filter-district"), CommunityGlyph::city,
         chosenDistrict_.value_or(QStringLiteral("জেলা")), chosenDistrict_.has_value(),
         [this] { pickDistrict(); });
    // Upazila choices exist only within a district, so the chip appears and goes with it.
    if (chosenDistrict_) {
        chip(QStringLiteral("filter-upazila"), CommunityGlyph::place,
             query_.upazila ? qs(*query_.upazila) : QStringLiteral("উপজেলা"),
             query_.upazila.has_value(), [this] { pickUpazila(); });
    }
    // The chip is left out until the categories have loaded; loadFilterLists rebuilds the row when
    // they arrive.
    if (!categories_.empty()) {
        // A query opened with a slug that is not in the list keeps this general label, though the
        // chip still shows as selected.
        QString label = QStringLiteral("সেবা");
        for (const NamedItem& item : categories_) {
            if (query_.category && item.slug == *query_.category) {
                label = item.name;
                break;
            }
        }
        chip(QStringLiteral("filter-category"), CommunityGlyph::work, label,
             query_.category.has_value(), [this] { pickCategory(); });
    }
    chip(QStringLiteral("filter-verified"), CommunityGlyph::verified, QStringLiteral("শুধু যাচাইকৃত"),
         query_.verified, [this] { toggleVerified(); });
    if (query_.hasFilters()) {
        auto* clear = new QPushButton(QStringLiteral("সব মুছুন"), row);
        clear->setFlat(true);
        setGlyphIcon(clear, CommunityGlyph::reset, framework::themeOf(this).palette.accentGreen,
                     18);
        clear->setCursor(Qt::PointingHandCursor);
        framework::setKey(clear, QStringLiteral("filter-clear"));
        connect(clear, &QPushButton::clicked, this, [this] { clearFilters(); });
        layout->addWidget(clear);
    }
    layout->addStretch(1);
    area->setWidget(row);
    return area;
}

// Draws one of four states, tested in this order: loading, failed, nothing to show, or the cards.
// The order matters because experts_ still holds the old list while a reload runs or after it
// failed, and those cards must not appear as the answer.
QWidget* ExpertDirectoryScreen::buildBody() {
    auto* body = new QWidget;
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(12);
    const std::vector<ExpertProfile> visible = visibleExperts();
    if (!loading_ && !error_) {
        // Without a search this is the service's total, which can exceed what is loaded. With one
        // it is the number of matches out of the loaded experts, such as 3 of 20, since the search
        // sees no others.
        const QString count =
            searchText_.isEmpty()
                ? qs(bengaliDigitsOf(total_)) + QStringLiteral(" জন বিশেষজ্ঞ")
                : qs(bengaliDigitsOf(static_cast<std::int64_t>(visible.size()))) +
                      QStringLiteral(" জন মিলেছে (লোড হওয়া ") +
                      qs(bengaliDigitsOf(static_cast<std::int64_t>(experts_.size()))) +
                      QStringLiteral(" জনের মধ্যে)");
        QLabel* line = communityLabel(count, 13, 700, palette.mutedText, body);
        framework::setKey(line, QStringLiteral("expert-count"));
        column->addWidget(line);
    }
    std::weak_ptr<bool> alive = alive_;
    if (loading_) {
        auto* placeholders = new QWidget(body);
        auto* rows = new QVBoxLayout(placeholders);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(12);
        for (int i = 0; i < 5; ++i) rows->addWidget(makeSkeletonCard(2, placeholders));
        framework::setKey(placeholders, QStringLiteral("expert-loading"));
        column->addWidget(placeholders);
    } else if (error_) {
        auto* failed = new LoadFailedCard(
            *error_,
            [this, alive] {
                // A failed call leaves the caches untouched, so after a failed forced refresh this
                // retry may be answered by a page that is still fresh.
                if (!alive.expired()) reload(false);
            },
            false, body);
        framework::setKey(failed, QStringLiteral("expert-load-failed"));
        column->addWidget(failed);
    } else if (visible.empty()) {
        // An empty result caused by filters or search text offers a button to clear them; with
        // neither set there is nothing to clear, so only the message is shown.
        const bool narrowed = query_.hasFilters() || !searchText_.isEmpty();
        QPushButton* action = nullptr;
        if (narrowed) {
            action = new QPushButton(QStringLiteral("সব ফিল্টার মুছুন"));
            action->setCursor(Qt::PointingHandCursor);
            framework::setKey(action, QStringLiteral("expert-empty-clear"));
            connect(action, &QPushButton::clicked, this, [this] { clearFilters(); });
        }
        auto* empty =
            new EmptyState(CommunityGlyph::personSearch, QStringLiteral("কোনো বিশেষজ্ঞ পাওয়া যায়নি"),
                           narrowed ? QStringLiteral("ফিল্টার বদলে বা অন্য নামে খুঁজে দেখুন")
                                    : QStringLiteral("শীঘ্রই নতুন বিশেষজ্ঞ যুক্ত হবে"),
                           action, body);
        framework::setKey(empty, QStringLiteral("expert-empty"));
        column->addWidget(empty);
    } else {
        int position = 0;
        for (const ExpertProfile& expert : visible) {
            QWidget* card = makeExpertCard(
                expert,
                [this, alive, expert] {
                    if (!alive.expired()) openProfile(expert);
                },
                false, QStringLiteral("প্রোফাইল দেখুন"));
            framework::setKey(card, QStringLiteral("expert-%1").arg(expert.id));
            // The position counts visible cards from 0, so the entrance follows what is on screen
            // and not the index in experts_.
            column->addWidget(new StaggeredEntrance(card, position, 4, body));
            ++position;
        }
        // Hidden during a search, where the list shows matches among the loaded experts and not
        // the end of the service's list.
        if (hasMore_ && searchText_.isEmpty()) {
            // The ring takes the button's place, so a second press cannot ask for the same page
            // while the first is under way.
            if (loadingMore_) {
                auto* ring = new ProgressRing(body, 22);
                framework::setKey(ring, QStringLiteral("expert-loading-more"));
                column->addWidget(ring, 0, Qt::AlignHCenter);
            } else {
                auto* more = new QPushButton(QStringLiteral("আরও দেখুন"), body);
                more->setCursor(Qt::PointingHandCursor);
                framework::setKey(more, QStringLiteral("expert-load-more"));
                connect(more, &QPushButton::clicked, this, [this] { loadMore(); });
                column->addWidget(more, 0, Qt::AlignHCenter);
            }
        }
    }
    // Takes up the spare height, so a short list stays at the top and the cards are not stretched
    // apart.
    column->addStretch(1);
    return body;
}

framework::Future<std::any> openExpertDirectory(QWidget* context,
                                                std::optional<ExpertQuery> initialQuery,
                                                CommunityRestClient* client) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    // Without a navigator above the context no screen opens, and the caller gets a completed
    // future with an empty value.
    if (!navigator) return framework::readyFuture(std::any());
    return navigator->push(std::make_shared<framework::PageRoute>(
        [initialQuery, client](QWidget* parent) -> QWidget* {
            return new ExpertDirectoryScreen(initialQuery, client, parent);
        },
        framework::RouteSettings{QStringLiteral("/experts"), {}}));
}

}  // namespace quillmark::experts
