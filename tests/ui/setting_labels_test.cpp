// The command line's help names each setting by the window's own label: the form's captions
// and the core's table of labels must not drift apart.
#include "ui/form_table.h"
#include "workflow/setting_labels.h"

#include <QTest>
#include <string>

class SettingLabelsTest : public QObject {
    Q_OBJECT

private slots:
    void everyLabelIsTheFormsCaption();
};

void SettingLabelsTest::everyLabelIsTheFormsCaption() {
    for (const pagimar::SettingLabel& label : pagimar::SettingLabels()) {
        if (label.control.empty()) {
            continue;
        }
        const std::string caption = pagimar::ControlCaption(label.control);
        QVERIFY2(caption == label.label,
                 (std::string(label.name) + ": the form shows \"" + caption + "\", the table \"" +
                  std::string(label.label) + "\"")
                     .c_str());
    }
    // Every field and check box of the form holds a setting the table names.
    for (const pagimar::ControlSpec& control : pagimar::FormControls()) {
        using K = pagimar::ControlKind;
        if (control.kind != K::kNumberField && control.kind != K::kTextField &&
            control.kind != K::kCheckBox) {
            continue;
        }
        bool named = false;
        for (const pagimar::SettingLabel& label : pagimar::SettingLabels()) {
            named = named || label.control == control.name;
        }
        QVERIFY2(named, control.name);
    }
}

QTEST_APPLESS_MAIN(SettingLabelsTest)
#include "setting_labels_test.moc"
