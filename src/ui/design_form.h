#pragma once

#include "settings/layout_settings.h"

#include <QTabWidget>
#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace pagimar {

class NumberFieldEdit;

// The five tab pages with every control of the design settings, built from the form table.
// It reads the controls into one settings record and sets them from one.
class DesignForm : public QTabWidget {
    Q_OBJECT

public:
    explicit DesignForm(QWidget* parent = nullptr);

    TLayoutSettings ReadSettings() const;
    // Sets every control from `settings` (number fields show the value as text).
    void WriteSettings(const TLayoutSettings& settings);

    // A push button of the form by its name; nullptr when there is none.
    QPushButton* Button(const std::string& name) const;

    // "Fonte do texto": a style value, not a setting. The box shows the name of TextFonts()
    // it is given; a choice of the person is told through textFontChosen.
    std::string TextFont() const;
    void ShowTextFont(const std::string& name);

signals:
    // A control's value changed, by the person or by WriteSettings (`field` empty then).
    void valueChanged(const QString& field);
    // The person chose a text font (its name in TextFonts()).
    void textFontChosen(const std::string& name);

private:
    QWidget* BuildPage(int index);
    void AddControl(QWidget* page, int pageIndex);
    // The height of a block is not used while its height is infinite.
    void FollowInfiniteHeight(const char* flagName, const char* heightName);
    QComboBox* MakeTextFontBox(QWidget* page);

    std::map<std::string, NumberFieldEdit*> numberFields_;
    std::map<std::string, QCheckBox*> flagFields_;
    std::map<std::string, QLineEdit*> textFields_;
    std::map<std::string, QPushButton*> buttons_;
    QComboBox* nomeBlog_ = nullptr;
    QComboBox* bordaTipo_ = nullptr;
    QComboBox* textFont_ = nullptr;
};

} // namespace pagimar
