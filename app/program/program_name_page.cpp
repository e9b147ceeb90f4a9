/*
 * Shows the program's name in the middle of an otherwise empty screen. The label is created once
 * when the state starts, and each build only restyles it, so rebuilding after a theme change adds
 * no second label.
 */
#include "program/program_name_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/theme.h"

namespace quillmark {

namespace {

class ProgramNamePageState : public framework::ScreenState {
  protected:
    void initState() override {
        auto* layout = new QVBoxLayout(screen());
        layout->setContentsMargins(24, 24, 24, 24);
        name_ = new QLabel(QStringLiteral("Quillmark"), screen());
        framework::setKey(name_, QStringLiteral("app-home-title"));
        name_->setAlignment(Qt::AlignCenter);
        layout->addWidget(name_, 1, Qt::AlignCenter);
    }

    void build() override {
        // Follows the theme: a theme switch rebuilds the page with the new colours.
        framework::ThemeHost* host = dependOn<framework::ThemeHost>();
        // The theme host's data is preferred because the page depends on it; without a host above
        // the page, the theme is looked up from the screen.
        const framework::ThemeData& theme = host ? host->data() : framework::themeOf(screen());
        QFont font(theme.fontFamily);
        font.setPixelSize(44);
        font.setWeight(QFont::ExtraBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        name_->setFont(font);
        // Starts from the label's own palette, so only the text colour changes and its other roles
        // stay as they were.
        QPalette palette = name_->palette();
        palette.setColor(QPalette::WindowText, theme.palette.accentGreen);
        name_->setPalette(palette);
    }

  private:
    QLabel* name_ = nullptr;
};

}  // namespace

// The base class takes ownership of the state object, which does the building; the page itself
// adds only its key.
ProgramNamePage::ProgramNamePage(QWidget* parent)
    : framework::Screen(std::make_unique<ProgramNamePageState>(), parent) {
    framework::setKey(this, QStringLiteral("program-name-page"));
}

}  // namespace quillmark
