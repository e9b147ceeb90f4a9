/*
 * Carries out what the memo editor's buttons ask for, between the form (form_), the store (store_)
 * and the sheets, pages and dialogs opened over the screen. An action that needs the current memo
 * calls memoFromForm() first, so the typed texts are in it, and the preview also validates it
 * before opening a page. Answers arrive later through futures, so the continuations check
 * mounted() before they touch the form or show a toast. An action that needs a screen or navigator
 * and finds none ends with a ready future.
 */
#include "memo/memo_editor_actions.h"

#include <QPointer>
#include <algorithm>
#include <memory>

#include "framework/navigator.h"
#include "memo/memo_editor_screen.h"
#include "memo/memo_header_picker.h"
#include "memo/memo_output.h"
#include "memo/memo_preview.h"
#include "memo/memo_qt_text.h"
#include "memo/memo_sheets.h"

namespace quillmark {

namespace {

constexpr const char* kSampleCustomerName = "নমুনা গ্রাহক";
constexpr const char* kSampleCustomerPhone = "০১৭০০-০০০০০০";

}  // namespace

// ---- plain values ----

SurveyorMemo memoAfterReset(const SurveyorMemo& current, const MemoStore& store) {
    // Because the id is carried over, memoNumberInUse goes on skipping the stored copy of this
    // same memo when the cleared form is saved.
    SurveyorMemo fresh;
    fresh.id = current.id;
    fresh.memoNo = newMemoNumber();
    fresh.profile = store.currentHeaderProfile();
    // Cleared explicitly, so the result has no terms whatever a default SurveyorMemo starts with.
    fresh.terms.clear();
    return fresh;
}

// Works on a copy, so the form keeps its own gaps, discount and payments.
SurveyorMemo sampleDownloadMemo(const SurveyorMemo& formMemo) {
    SurveyorMemo memo = copyMemo(formMemo);
    if (isBlankText(memo.customer.name)) {
        // The customer is replaced as a whole: a phone or address typed without a name does not
        // reach the sample.
        memo.customer = MemoCustomer{kSampleCustomerName, kSampleCustomerPhone, "", "সদর, জেলা"};
    }
    const bool anyNamed = std::any_of(memo.items.begin(), memo.items.end(),
                                      [](const MemoItem& i) { return !isBlankText(i.name); });
    if (!anyNamed) {
        MemoItem item;
        item.name = "জমি পরিমাপ";
        item.description = "মাঠ পর্যায়ে পরিমাপ ও হিসাব";
        item.rate = 5000;
        memo.items = {item};
    }
    std::vector<MemoItem> items;
    for (const MemoItem& item : memo.items) {
        if (isBlankText(item.name)) continue;
        // A priced item passes through whole. Any other named item is rebuilt with its id, name
        // and description: rate 0 with quantity 3 becomes 5000 with quantity 3, and a quantity of
        // 0 or less becomes 1.
        if (item.rate > 0) {
            items.push_back(item);
            continue;
        }
        MemoItem priced;
        priced.id = item.id;
        priced.name = item.name;
        priced.description = item.description;
        priced.rate = 5000;
        priced.qty = item.qty > 0 ? item.qty : 1;
        items.push_back(priced);
    }
    memo.items = std::move(items);
    memo.discount = 0;
    memo.payments.clear();
    // Taken last, once items, discount and payments have their final values; an earlier total()
    // would belong to other contents.
    memo.paid = memo.total();
    return memo;
}

void applyMemoSettings(MemoStore& store, const MemoSettings& settings) {
    // The value is set before the file write is queued, so readers of the store see the new
    // settings at once. A failed write is swallowed here and reaches no caller. The queued task
    // holds a plain pointer, so the store must outlive it.
    store.settings.setValue(settings);
    MemoStore* target = &store;
    store.enqueueMemoWrite([target] { return target->saveMemoSettings(); })
        .catchError([](std::exception_ptr) {});
}

// ---- the editor's actions ----

framework::Future<bool> MemoEditorState::confirm(const MemoConfirmQuestion& question) {
    // Without a screen the answer is no, so a destructive action does not run unasked.
    if (!screen()) return framework::readyFuture(false);
    if (env_.confirm) return env_.confirm(screen(), question);
    return confirmMemoAction(
        screen(), q(question.confirmLabel), q(question.title), q(question.cancelLabel),
        question.message ? std::optional<QString>(q(*question.message)) : std::nullopt,
        question.destructive);
}

framework::Future<void> MemoEditorState::resetMemoForm() {
    MemoConfirmQuestion question;
    question.confirmLabel = "পরিষ্কার করুন";
    question.title = "ফর্ম পরিষ্কার করবেন?";
    question.message =
        "ফর্মের সব লেখা, আইটেম, তফসিল ও পেমেন্ট পরিষ্কার হবে। আগে সেভ করা মেমো মুছবে না।";
    question.destructive = true;
    return confirm(question).then(guarded([this](bool yes) {
        if (!yes || !mounted()) return;
        // memoAfterReset needs the old id, so it runs before the load replaces the form's memo.
        // The row cards are dropped before that load too, because loadMemoIntoForm disposes the
        // row controllers and the controls need theirs to outlive them.
        store_->clearMemoDraft();
        SurveyorMemo fresh = memoAfterReset(form_->memo(), *store_);
        dropRowCards();
        form_->loadAfterReset(std::move(fresh));
        afterLoad();
        toast("ফর্ম পরিষ্কার হয়েছে। সংরক্ষিত মেমো অপরিবর্তিত আছে।");
    }));
}

framework::Future<void> MemoEditorState::fillMemoSample() {
    // A form without unsaved changes needs no question; the ready yes lets both cases share one
    // continuation.
    framework::Future<bool> asked = framework::readyFuture(true);
    if (form_->dirty()) {
        MemoConfirmQuestion question;
        question.confirmLabel = "নমুনা বসান";
        question.title = "বর্তমান অসম্পূর্ণ তথ্যের জায়গায় পূর্ণ নমুনা বসাবেন?";
        asked = confirm(question);
    }
    return asked.then(guarded([this](bool yes) {
        if (!yes || !mounted()) return;
        dropRowCards();
        form_->loadSample();
        afterLoad();
        // loadSample leaves the form dirty, which is what lets this call write the draft at once
        // instead of returning early.
        form_->saveMemoDraftNow();
        toast("পূর্ণ নমুনা তথ্য বসানো হয়েছে—এটি এখন Draft হিসেবে নিরাপদ।");
    }));
}

framework::Future<void> MemoEditorState::previewMemo() {
    const SurveyorMemo& memo = form_->memoFromForm();
    if (const auto message = validateMemo(memo)) {
        toast(*message, true);
        return framework::readyFuture();
    }
    form_->saveMemoDraftNow();
    framework::Navigator* navigator = screen() ? framework::Navigator::maybeOf(screen()) : nullptr;
    if (!navigator || !mounted()) return framework::readyFuture();
    // memoFromForm returns a reference to the form's own memo, which later edits and saves
    // rewrite; the page gets a copy that stays as it was when opened.
    SurveyorMemo shown = copyMemo(memo);
    MemoStore* store = store_;
    auto onSave = guarded([this] { saveMemo(); });
    return navigator
        ->push(std::make_shared<framework::PageRoute>([shown, onSave, store](QWidget* parent) {
            return new MemoPreviewPage(shown, onSave, store, parent);
        }))
        .then([](const std::any&) {});
}

framework::Future<void> MemoEditorState::downloadSampleMemoPdf() {
    // No validation is needed first: the sample fills in a missing customer, item or price itself.
    const SurveyorMemo memo = sampleDownloadMemo(form_->memoFromForm());
    toast("High-quality নমুনা PDF প্রস্তুত হচ্ছে…");
    const SurveyorProfile profile = memo.profile ? *memo.profile : store_->currentHeaderProfile();
    if (!screen()) return framework::readyFuture();
    if (env_.saveSamplePdf) return env_.saveSamplePdf(screen(), memo, profile);
    return renderMemoOutput(screen(), memo, MemoPrintMode::single, MemoOutput::savePdf, profile,
                            std::string("নমুনা কপি"), true)
        .then([](bool) {});
}

framework::Future<void> MemoEditorState::outputMemo() {
    const SurveyorMemo& memo = form_->memoFromForm();
    if (!screen()) return framework::readyFuture();
    if (env_.openOutputChooser) {
        if (const auto message = validateMemo(memo)) {
            toast(*message, true);
            return framework::readyFuture();
        }
        // The chooser receives its own copy of the memo, and the store's current header when the
        // memo carries none.
        return env_.openOutputChooser(
            screen(), copyMemo(memo),
            memo.profile ? *memo.profile : store_->currentHeaderProfile());
    }
    // The qualified name is required: inside this member function a plain outputMemo would find
    // the member and hide the free function.
    return quillmark::outputMemo(screen(), memo, *store_).then([](const auto&) {});
}

framework::Future<void> MemoEditorState::pickMemoHeader() {
    framework::Navigator* navigator = screen() ? framework::Navigator::maybeOf(screen()) : nullptr;
    if (!navigator) return framework::readyFuture();
    const std::optional<SurveyorProfile> current = form_->memo().profile;
    MemoStore* store = store_;
    return navigator
        ->pushFor<SurveyorProfile>(
            std::make_shared<framework::PageRoute>([current, store](QWidget* parent) {
                return new HeaderPickerPage(current, store, parent);
            }))
        .then(guarded([this](const std::optional<SurveyorProfile>& chosen) {
            // Leaving the picker without a choice gives an empty answer, and the memo keeps its
            // header.
            if (chosen && mounted()) setHeaderProfile(*chosen);
        }));
}

framework::Future<void> MemoEditorState::addItemFromPreset() {
    if (!screen()) return framework::readyFuture();
    const std::vector<MemoFeePreset> choices = workPresetChoices(store_->settings.value());
    return showMemoSheet(
               screen(),
               [choices](QWidget* parent) { return buildWorkPresetChooser(choices, parent); })
        .then(guarded([this](const std::any& answer) {
            if (!mounted()) return;
            // The pointer form of any_cast gives null for another type instead of throwing, so an
            // answer that is neither a preset nor the manage choice, such as a dismissed sheet,
            // does nothing.
            if (const MemoFeePreset* preset = std::any_cast<MemoFeePreset>(&answer)) {
                addPresetItem(*preset);
            } else if (std::any_cast<WorkPresetChooserManage>(&answer)) {
                editMemoPresets();
            }
        }));
}

framework::Future<void> MemoEditorState::editMemoPresets() {
    if (!screen()) return framework::readyFuture();
    const std::vector<MemoFeePreset> own = store_->settings.value().customPresets;
    return showMemoSheetFor<std::vector<MemoFeePreset>>(
               screen(), [own](QWidget* parent) { return new WorkPresetManager(own, parent); })
        .then(guarded([this](const std::optional<std::vector<MemoFeePreset>>& presets) {
            if (presets) {
                // The settings are read again when the answer arrives, so the copy starts from
                // their value at that moment, not from when the sheet opened. A dismissed sheet
                // skips this; only the toast and the rebuild ask for mounted().
                applyMemoSettings(*store_, store_->settings.value().copyWith(
                                               std::nullopt, std::nullopt, *presets));
                if (mounted()) toast("Preset সংরক্ষিত হয়েছে।");
            }
            if (mounted()) markNeedsRebuild();
        }));
}

bool MemoEditorState::saveMemo() {
    const MemoSaveResult result = form_->save();
    toast(result.message, !result.saved);
    // Rebuilt after a refusal as well as a success; a success has changed the form's status text
    // and its new and dirty flags.
    if (mounted()) markNeedsRebuild();
    return result.saved;
}

}  // namespace quillmark
