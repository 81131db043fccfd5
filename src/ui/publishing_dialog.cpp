/*
 * Shows one line edit for each entry of the publishing field table and turns the edits back into a
 * PublishingTexts. The constructor fills edits_ in table order, and Texts relies on that order to
 * match each edit to its field. Every text change runs Check, which reads the fields through
 * Texts, shows the first problem found and turns OK on or off.
 */
#include "ui/publishing_dialog.h"

#include "settings/value_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pagimar {

namespace {

constexpr int kMinimumEditWidth = 420;

} // namespace

PublishingDialog::PublishingDialog(const PublishingTexts& texts, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dados de publicação"));
    setObjectName(QStringLiteral("DadosPublicacao"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Usados só pelas exportações (página, temas). Deixe em branco o que não "
                       "quiser informar."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // Created without a parent: addLayout below hands it to the outer layout, which then owns it.
    auto* form = new QFormLayout;
    for (const PublishingTextSpec& spec : PublishingTextFields()) {
        // spec.field is a pointer to a member, so one loop can read a different string of texts on
        // each pass.
        auto* edit = new QLineEdit(QString::fromStdString(texts.*spec.field), this);
        edit->setObjectName(QString::fromLatin1(spec.name));
        edit->setMinimumWidth(kMinimumEditWidth);
        if (spec.address) {
            edit->setPlaceholderText(QStringLiteral("https://..."));
        } else {
            // Counted in UTF-16 units: room for every text a design file takes (a character
            // may take two), and a pasted flood stops here; OK stays off for a text too long.
            edit->setMaxLength(static_cast<int>(2 * kMostTextCharacters));
        }
        form->addRow(QString::fromUtf8(spec.caption), edit);
        // Connected after the initial text and the length limit are set, so neither can run Check
        // while problem_ and buttons_ are still unset.
        connect(edit, &QLineEdit::textChanged, this, &PublishingDialog::Check);
        edits_.append(edit);
    }
    layout->addLayout(form);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("ProblemaPublicacao"));
    problem_->setWordWrap(true);
    layout->addWidget(problem_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons_);
    // The initial texts raised no signal, so they are checked here. This has to come last, since
    // Check uses both problem_ and buttons_.
    Check();
}

PublishingTexts PublishingDialog::Texts() const {
    PublishingTexts texts;
    const auto fields = PublishingTextFields();
    // Trimming happens here, so Check judges the same text the caller gets: "  Ana " is read as
    // "Ana", and a field of spaces alone counts as empty.
    for (qsizetype i = 0; i < edits_.size(); ++i) {
        texts.*fields[static_cast<std::size_t>(i)].field =
            edits_[i]->text().trimmed().toStdString();
    }
    return texts;
}

void PublishingDialog::Check() {
    QString problem;
    const PublishingTexts texts = Texts();
    // Stops at the first field in table order with a problem, so one message shows at a time. An
    // empty address passes, as every field may be left blank. The length test counts characters,
    // not UTF-16 units: a text one plain character over the limit still fits its edit but is
    // refused here.
    for (const PublishingTextSpec& spec : PublishingTextFields()) {
        const std::string& text = texts.*spec.field;
        if (FindControlCharacter(text)) {
            problem = QStringLiteral("%1 não pode ter caracteres de controle.")
                          .arg(QString::fromUtf8(spec.caption));
        } else if (spec.address && !text.empty() && !IsWebAddress(text)) {
            problem = QStringLiteral("%1 deve começar com http:// ou https://, sem espaços nem "
                                     "aspas.")
                          .arg(QString::fromUtf8(spec.caption));
        } else if (!spec.address && CharacterCount(text) > kMostTextCharacters) {
            problem = QStringLiteral("%1 tem %2 caracteres, mais que o limite de %3.")
                          .arg(QString::fromUtf8(spec.caption))
                          .arg(CharacterCount(text))
                          .arg(kMostTextCharacters);
        }
        if (!problem.isEmpty()) {
            break;
        }
    }
    problem_->setText(problem);
    // Hidden when there is nothing to say, so the empty label takes no room in the layout.
    problem_->setVisible(!problem.isEmpty());
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}

} // namespace pagimar
