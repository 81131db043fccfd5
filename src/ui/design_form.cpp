/*
 * Turns the form table into tab pages of live controls and moves their values to and from a
 * settings record. The constructor has BuildPage and AddControl create the widgets, and AddControl
 * files them in maps keyed by control name. ReadSettings and WriteSettings then walk the settings'
 * field tables and look the widgets up by the same names, so a name must be spelt alike in both
 * places. Edits leave as valueChanged with the control's name; the text font takes a separate way,
 * through textFontChosen.
 */
#include "ui/design_form.h"

#include "settings/text_fonts.h"
#include "settings/value_text.h"
#include "ui/form_table.h"
#include "ui/number_field_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pagimar {

namespace {

// The items go in by table order, so an item's index is the number that ReadSettings later stores
// for the box.
QComboBox* MakeChoiceBox(QWidget* page, const char* prompt, std::span<const char* const> items) {
    auto* box = new QComboBox(page);
    for (const char* item : items) {
        box->addItem(QString::fromUtf8(item));
    }
    box->setPlaceholderText(QString::fromUtf8(prompt));
    // The first item added to the empty box became the current one; -1 clears that choice, so the
    // prompt shows until something is chosen.
    box->setCurrentIndex(-1);
    // The prompt reads as a caption, not as a greyed-out, disabled-looking box.
    QPalette colors = box->palette();
    colors.setColor(QPalette::PlaceholderText, colors.color(QPalette::ButtonText));
    box->setPalette(colors);
    return box;
}

// Compares the characters of the names, not their addresses. The result points into the caller's
// table, or is null when no row has the name.
template <typename Spec> const Spec* FindByName(std::span<const Spec> specs, const char* name) {
    for (const Spec& spec : specs) {
        if (std::string_view(spec.name) == name) {
            return &spec;
        }
    }
    return nullptr;
}

} // namespace

DesignForm::DesignForm(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("Tabela"));
    setDocumentMode(false);
    for (int i = 0; i < static_cast<int>(FormPages().size()); ++i) {
        // The loop number becomes both the tab's position and the page number that AddControl
        // matches against the table rows.
        QWidget* page = BuildPage(i);
        addTab(page, QString::fromUtf8(FormPages()[static_cast<std::size_t>(i)].caption));
    }
    setCurrentIndex(0);
    // Must come after the pages are built: the lookups use at(), which throws when a name is not
    // yet in its map.
    FollowInfiniteHeight("Infin_Perfil", "AltPerfil");
    FollowInfiniteHeight("Infin_Mens", "AltMens");
}

// The page starts without a parent; addTab in the constructor takes it over.
QWidget* DesignForm::BuildPage(int index) {
    const PageSpec& spec = FormPages()[static_cast<std::size_t>(index)];
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(spec.name));
    // The controls must exist and carry their object names before the focus loop below searches
    // for them.
    AddControl(page, index);
    // The focus moves through the page's controls in the order the table gives.
    QWidget* previous = nullptr;
    for (const char* name : spec.focusOrder) {
        QWidget* widget = page->findChild<QWidget*>(QString::fromLatin1(name));
        Q_ASSERT(widget != nullptr);
        // Links neighbours in pairs: for A, B, C it sets A to B, then B to C. The first name has
        // nothing before it, so it only starts the chain.
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
    return page;
}

// Goes through the whole table and creates the rows of one page. Starting values come from a
// default settings record and are set before the signals are connected, so building the form emits
// no valueChanged.
void DesignForm::AddControl(QWidget* page, int pageIndex) {
    const TLayoutSettings defaults;
    for (const ControlSpec& spec : FormControls()) {
        if (spec.page != pageIndex) {
            continue;
        }
        const QString caption = QString::fromUtf8(spec.caption);
        QWidget* widget = nullptr;
        switch (spec.kind) {
        case ControlKind::kButton: {
            auto* button = new QPushButton(caption, page);
            // Keeps Enter from pressing this button when the form sits in a dialog.
            button->setAutoDefault(false);
            buttons_[spec.name] = button;
            widget = button;
            break;
        }
        case ControlKind::kCheckBox: {
            auto* box = new QCheckBox(caption, page);
            const FlagFieldSpec* flag = FindByName(FlagFields(), spec.name);
            Q_ASSERT(flag != nullptr);
            box->setChecked(defaults.*flag->field);
            flagFields_[spec.name] = box;
            // The lambda keeps its own copy of the name, because it runs long after this loop has
            // ended.
            connect(box, &QCheckBox::toggled, this,
                    [this, name = QString::fromLatin1(spec.name)] { emit valueChanged(name); });
            widget = box;
            break;
        }
        case ControlKind::kTextField: {
            auto* field = new QLineEdit(page);
            const TextFieldSpec* text = FindByName(TextFields(), spec.name);
            Q_ASSERT(text != nullptr);
            // Counted in UTF-16 units: room for every text a design file takes (a character
            // may take two), and a pasted flood stops here; saving tells of a text too long.
            field->setMaxLength(static_cast<int>(2 * kMostTextCharacters));
            field->setText(QString::fromStdString(defaults.*text->field));
            textFields_[spec.name] = field;
            connect(field, &QLineEdit::textChanged, this,
                    [this, name = QString::fromLatin1(spec.name)] { emit valueChanged(name); });
            widget = field;
            break;
        }
        case ControlKind::kNumberField: {
            const NumberFieldSpec* number = FindNumberField(spec.name);
            Q_ASSERT(number != nullptr);
            auto* field = new NumberFieldEdit(number->limits, defaults.*number->field, page);
            numberFields_[spec.name] = field;
            // Typing and the arrows both change the text.
            if (auto* text = field->findChild<QLineEdit*>()) {
                connect(text, &QLineEdit::textChanged, this,
                        [this, name = QString::fromLatin1(spec.name)] { emit valueChanged(name); });
            }
            widget = field;
            break;
        }
        case ControlKind::kChoiceBox: {
            // This box is filled and connected by its own method and has no part in ReadSettings.
            // The break leaves the switch, so the shared lines below still name and place it.
            if (std::string_view(spec.name) == "FonteTexto") {
                widget = MakeTextFontBox(page);
                break;
            }
            // A choice box with another name than these two is taken for the border box, so a new
            // one in the table needs its own branch here.
            const bool service = std::string_view(spec.name) == "NomeBlog";
            QComboBox* box = service ? MakeChoiceBox(page, kServicePrompt, ServiceItems())
                                     : MakeChoiceBox(page, kBorderPrompt, BorderItems());
            (service ? nomeBlog_ : bordaTipo_) = box;
            connect(box, &QComboBox::currentIndexChanged, this,
                    [this, name = QString::fromLatin1(spec.name)] { emit valueChanged(name); });
            widget = box;
            break;
        }
        // Only the position of a label's place is used, since the table gives it a size of 0 by 0;
        // adjustSize fits it to its caption. The continue skips the shared setGeometry, which
        // would shrink it to nothing.
        case ControlKind::kLabel: {
            auto* label = new QLabel(caption, page);
            label->move(spec.place.topLeft());
            label->adjustSize();
            label->setObjectName(QString::fromLatin1(spec.name));
            continue;
        }
        }
        // BuildPage finds the control by this object name when it sets the focus order.
        widget->setObjectName(QString::fromLatin1(spec.name));
        widget->setGeometry(spec.place);
    }
    // Button finds ImgTopo while later pages are built too; the parent check dresses it only on
    // the page that holds it.
    if (QPushButton* imgTopo = Button("ImgTopo"); imgTopo != nullptr && imgTopo->parent() == page) {
        imgTopo->setIcon(QIcon(QStringLiteral(":/pagimar/picture.png")));
        imgTopo->setIconSize(QSize(16, 16));
        imgTopo->setToolTip(QStringLiteral("Escolher a imagem do layout"));
    }
}

// An item shows the font's caption and carries its name as data, so the name can be read back
// whatever the caption says.
QComboBox* DesignForm::MakeTextFontBox(QWidget* page) {
    auto* box = new QComboBox(page);
    for (const TextFontSpec& font : TextFonts()) {
        box->addItem(QString::fromUtf8(font.caption), QString::fromLatin1(font.name));
    }
    box->setToolTip(QStringLiteral("A fonte do texto dos blocos nas páginas modernas"));
    textFont_ = box;
    // Unlike currentIndexChanged, activated comes only from the person's choice, so ShowTextFont
    // does not set off textFontChosen.
    connect(box, &QComboBox::activated, this, [this] { emit textFontChosen(TextFont()); });
    return box;
}

// Gives an empty string while no item is current.
std::string DesignForm::TextFont() const {
    return textFont_->currentData().toString().toStdString();
}

void DesignForm::ShowTextFont(const std::string& name) {
    // Searches the item data, not the captions; without a match the index is -1 and the box shows
    // no font.
    const int index = textFont_->findData(QString::fromStdString(TextFontOrDefault(name).name));
    textFont_->setCurrentIndex(index);
}

void DesignForm::FollowInfiniteHeight(const char* flagName, const char* heightName) {
    QCheckBox* flag = flagFields_.at(flagName);
    NumberFieldEdit* height = numberFields_.at(heightName);
    auto follow = [height](bool infinite) { height->setEnabled(!infinite); };
    connect(flag, &QCheckBox::toggled, height, follow);
    // toggled reports changes only, so the starting state has to be applied by hand. With
    // Infin_Perfil ticked, AltPerfil is disabled but keeps its number, which ReadSettings still
    // reads.
    follow(flag->isChecked());
}

QPushButton* DesignForm::Button(const std::string& name) const {
    auto found = buttons_.find(name);
    return found == buttons_.end() ? nullptr : found->second;
}

// Starts from a default record, so a setting outside the field tables and the two boxes below
// keeps its default. A table field without a control makes at() throw.
TLayoutSettings DesignForm::ReadSettings() const {
    TLayoutSettings settings;
    for (const NumberFieldSpec& spec : NumberFields()) {
        settings.*spec.field = numberFields_.at(spec.name)->Value();
    }
    for (const FlagFieldSpec& spec : FlagFields()) {
        settings.*spec.field = flagFields_.at(spec.name)->isChecked();
    }
    for (const TextFieldSpec& spec : TextFields()) {
        settings.*spec.field = textFields_.at(spec.name)->text().toStdString();
    }
    // A box still showing its prompt gives -1, and WriteSettings turns -1 back into the prompt.
    settings.NomeBlog = nomeBlog_->currentIndex();
    settings.BordaTipo = bordaTipo_->currentIndex();
    return settings;
}

// Controls that change here emit valueChanged with their own names along the way, when a listener
// calling ReadSettings would get a mix of old and new values.
void DesignForm::WriteSettings(const TLayoutSettings& settings) {
    for (const NumberFieldSpec& spec : NumberFields()) {
        numberFields_.at(spec.name)->SetText(QString::number(settings.*spec.field));
    }
    for (const FlagFieldSpec& spec : FlagFields()) {
        flagFields_.at(spec.name)->setChecked(settings.*spec.field);
    }
    for (const TextFieldSpec& spec : TextFields()) {
        textFields_.at(spec.name)->setText(QString::fromStdString(settings.*spec.field));
    }
    nomeBlog_->setCurrentIndex(settings.NomeBlog);
    bordaTipo_->setCurrentIndex(settings.BordaTipo);
    // Sent after the last control is set, and also when nothing changed, so a listener can read
    // the complete record at this point.
    emit valueChanged(QString());
}

} // namespace pagimar
