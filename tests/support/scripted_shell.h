/*
 * Lets the workflow actions run without a window. Dialog calls take the next answer from the front
 * of their queue, and showing calls append what they were given to a list or set a flag. A test
 * fills the settings and queues first, runs an action, then reads the lists. Nothing is cleared
 * between actions, so lists and counts add up over the object's life.
 */
#pragma once

#include "workflow/shell.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace pagimar::test {

// Stands where the person would click: answers the dialogs from queues filled by the test
// and records everything the actions show.
class ScriptedShell : public Shell {
public:
    TLayoutSettings settings;
    // An entry that holds nothing is a scripted cancel, which lets a test cancel one dialog and
    // still answer the next.
    std::deque<std::optional<std::filesystem::path>> pictureAnswers;
    std::deque<std::optional<TColor>> colorAnswers;
    std::deque<std::optional<FontChoice>> fontAnswers;
    // Not a queue: the same value is given on each call until the test changes it.
    std::optional<TColor> pixel = 0; // nothing: the person cancels
    std::deque<bool> exportAnswers;  // "Exportar" (true) or "Cancelar"; none: a cancel
    std::vector<std::filesystem::path> exportQuestions;

    std::vector<std::string> errors;
    std::vector<std::string> informations;
    std::vector<std::string> warnings;
    // Filled by both ShowStatus and ShowExported, so its indexes need not match those of
    // exportsShown.
    std::vector<std::string> statuses;
    std::vector<std::filesystem::path> exportsShown;
    // Runs in every pending-events pass: stands for a click the person makes meanwhile.
    std::function<void()> duringEvents;
    bool inputEnabled = true;
    std::vector<std::filesystem::path> pagesShown;
    std::vector<std::filesystem::path> editorFiles;
    // Grows together with colorDialogElements, so equal indexes mean the same dialog. Entries are
    // added before the answer is taken, so cancelled dialogs are recorded too.
    std::vector<TColor> colorDialogOpenedOn;
    std::vector<std::string> colorDialogElements;
    std::vector<FontChoice> fontDialogOpenedOn;
    bool previewEnabled = true;
    int eventPasses = 0;
    // Back at 0 when each SetBusy(true) has been matched by a SetBusy(false).
    int busyDepth = 0;

    TLayoutSettings ReadSettings() override { return settings; }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void ShowInformation(const std::string& text) override { informations.push_back(text); }
    void ShowPage(const std::filesystem::path& file) override { pagesShown.push_back(file); }
    void OpenInEditor(const std::filesystem::path& file) override { editorFiles.push_back(file); }
    void SetPreviewEnabled(bool enabled) override { previewEnabled = enabled; }
    void ProcessEvents() override {
        ++eventPasses;
        // Calling an empty std::function throws, so the callback is optional.
        if (duringEvents) {
            duringEvents();
        }
    }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void ShowExported(const std::string& text, const std::filesystem::path& shown) override {
        statuses.push_back(text);
        exportsShown.push_back(shown);
    }
    void SetInputEnabled(bool enabled) override { inputEnabled = enabled; }
    std::optional<std::filesystem::path> ChoosePicture() override { return Next(pictureAnswers); }
    std::optional<TColor> ChooseColor(TColor initial, const std::string& element) override {
        colorDialogOpenedOn.push_back(initial);
        colorDialogElements.push_back(element);
        return Next(colorAnswers);
    }
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override {
        fontDialogOpenedOn.push_back(initial);
        return Next(fontAnswers);
    }
    std::optional<TColor> PixelUnderCursor() override { return pixel; }
    void SetBusy(bool busy) override { busyDepth += busy ? 1 : -1; }
    bool ConfirmExportAmongOtherFiles(const std::filesystem::path& folder) override {
        exportQuestions.push_back(folder);
        // front() on an empty deque is undefined, hence the check. The question is already
        // recorded by then, whatever the answer.
        if (exportAnswers.empty()) {
            return false;
        }
        const bool answer = exportAnswers.front();
        exportAnswers.pop_front();
        return answer;
    }

private:
    template <typename T> static std::optional<T> Next(std::deque<std::optional<T>>& answers) {
        if (answers.empty()) {
            return std::nullopt; // an unscripted dialog is a cancel
        }
        // Copied out first, because pop_front destroys the element.
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace pagimar::test
