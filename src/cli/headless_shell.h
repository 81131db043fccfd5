#pragma once

#include "common/messages.h"
#include "workflow/shell.h"

#include <ostream>
#include <string>
#include <vector>

namespace pagimar::cli {

// The Shell of the command line: the settings come from the options, there are no dialogs,
// errors are collected for the caller to print and no editor is started.
class HeadlessShell : public Shell {
public:
    HeadlessShell(TLayoutSettings settings, std::ostream& warnings)
        : settings_(std::move(settings)), warnings_(warnings) {}

    TLayoutSettings ReadSettings() override { return settings_; }
    void ShowError(const std::string& text) override { errors_.push_back(text); }
    void ShowInformation(const std::string&) override {}
    // A run that goes on despite a problem says so on stderr and still succeeds.
    void ShowWarning(const std::string& text) override {
        warnings_ << "pagimar-cli: aviso: " << text << "\n";
    }
    void ShowPage(const std::filesystem::path&) override {}
    void OpenInEditor(const std::filesystem::path&) override {}
    void SetPreviewEnabled(bool) override {}
    void ProcessEvents() override {}
    std::optional<std::filesystem::path> ChoosePicture() override { return std::nullopt; }
    std::optional<TColor> ChooseColor(TColor, const std::string&) override { return std::nullopt; }
    std::optional<FontChoice> ChooseFont(const FontChoice&) override { return std::nullopt; }
    std::optional<TColor> PixelUnderCursor() override { return kInvalidColor; }

    // Nobody to ask: the run refuses, and says why.
    bool ConfirmExportAmongOtherFiles(const std::filesystem::path& folder) override {
        errors_.push_back(ExportAmongOtherFilesRefusal(folder));
        return false;
    }

    TLayoutSettings& Settings() { return settings_; }
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    TLayoutSettings settings_;
    std::vector<std::string> errors_;
    std::ostream& warnings_;
};

} // namespace pagimar::cli
