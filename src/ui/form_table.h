#pragma once

#include <QRect>
#include <span>
#include <string_view>

namespace pagimar {

// What kind of widget a control of the form is.
enum class ControlKind { kButton, kCheckBox, kTextField, kNumberField, kChoiceBox, kLabel };

// One control of the design form: the page it sits on, its name (the settings field's and
// the command line's name for value controls), its kind, its caption and its place in the
// page. Number fields take their limits from the settings table by the same name; choice
// boxes their items and prompt.
struct ControlSpec {
    int page;
    const char* name;
    ControlKind kind;
    const char* caption; // UTF-8; empty for fields
    QRect place;
};

// One page of the form: its object name, its tab caption and the focus order of its
// controls by name.
struct PageSpec {
    const char* name;
    const char* caption;
    std::span<const char* const> focusOrder;
};

std::span<const PageSpec> FormPages();
// Every control in creation order (the order the pages list them).
std::span<const ControlSpec> FormControls();
// What the person reads for a control: a field's label ("Título da Página" for "titulopag"),
// a button's or a box's caption; empty for a name that is no control.
const char* ControlCaption(std::string_view name);

} // namespace pagimar
