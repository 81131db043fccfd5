#pragma once

#include "settings/publishing_texts.h"

#include <QDialog>
#include <QList>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace pagimar {

// "Dados de publicação": what the exports say of the blog (its description and author) and
// where the person hosts the pictures. One line edit per publishing text, named by the text's
// name; OK stays off while an address is not one, and the line below says which.
class PublishingDialog : public QDialog {
    Q_OBJECT
public:
    PublishingDialog(const PublishingTexts& texts, QWidget* parent);

    PublishingTexts Texts() const;

private:
    void Check();

    QList<QLineEdit*> edits_; // in the order of PublishingTextFields()
    QLabel* problem_;
    QDialogButtonBox* buttons_;
};

} // namespace pagimar
