/*
 * Ties control names to TLayoutSettings members through constant tables of member pointers, so
 * code that walks a table can read or write a setting without naming it. The accessors return
 * spans over these tables, and FindNumberField searches the number table by name. The tables have
 * static storage, so spans and pointers into them need no owner.
 */
#include "settings/layout_settings.h"

#include <array>

namespace pagimar {

namespace {

using S = TLayoutSettings;

// The braces hold min, max, step and maxChars in that order: TextSize runs from 6 to 26 in steps
// of 2 and takes two characters. Raising a max to 1000 would also need maxChars 4.
constexpr std::array kNumberFields = {
    NumberFieldSpec{"TextSize", {6, 26, 2, 2}, &S::TextSize},
    NumberFieldSpec{"AltMens", {60, 800, 50, 3}, &S::AltMens},
    NumberFieldSpec{"LarMens", {100, 600, 50, 3}, &S::LarMens},
    NumberFieldSpec{"AltPerfil", {60, 800, 50, 3}, &S::AltPerfil},
    NumberFieldSpec{"LarPerfil", {100, 600, 50, 3}, &S::LarPerfil},
    NumberFieldSpec{"Opaco", {30, 100, 10, 3}, &S::Opaco},
    NumberFieldSpec{"HorMen", {3, 800, 50, 3}, &S::HorMen},
    NumberFieldSpec{"VerMen", {100, 800, 50, 3}, &S::VerMen},
    NumberFieldSpec{"HorPerfil", {3, 800, 50, 3}, &S::HorPerfil},
    NumberFieldSpec{"VerPerfil", {100, 800, 50, 3}, &S::VerPerfil},
    NumberFieldSpec{"HorTit", {15, 600, 10, 3}, &S::HorTit},
    NumberFieldSpec{"VerTit", {15, 600, 10, 3}, &S::VerTit},
};

constexpr std::array kFlagFields = {
    FlagFieldSpec{"comfundo", &S::comfundo},     FlagFieldSpec{"LinkSub", &S::LinkSub},
    FlagFieldSpec{"VisSub", &S::VisSub},         FlagFieldSpec{"Infin_Perfil", &S::Infin_Perfil},
    FlagFieldSpec{"Infin_Mens", &S::Infin_Mens},
};

const std::array kTextFields = {
    TextFieldSpec{"titulopag", &S::titulopag},
    TextFieldSpec{"PostsName", &S::PostsName},
    TextFieldSpec{"PerfilName", &S::PerfilName},
};

// The five positions match NomeBlog's 0..4; the prompt is not an item and has -1.
constexpr std::array<const char*, 5> kServiceItems = {"Blig", "Blogger", "Theblog", "Uol",
                                                      "Weblogger"};
constexpr std::array<const char*, 9> kBorderItems = {"Nenhuma", "Pontos",      "Tracejada",
                                                     "Linha",   "Linha Dupla", "Sulco",
                                                     "Cume",    "Inserido",    "OutSet"};

} // namespace

std::span<const NumberFieldSpec> NumberFields() {
    return kNumberFields;
}
std::span<const FlagFieldSpec> FlagFields() {
    return kFlagFields;
}
std::span<const TextFieldSpec> TextFields() {
    return kTextFields;
}

// The match is exact and case-sensitive, so "textsize" gives nullptr.
const NumberFieldSpec* FindNumberField(std::string_view name) {
    for (const auto& spec : kNumberFields) {
        if (name == spec.name) {
            return &spec;
        }
    }
    return nullptr;
}

std::span<const char* const> ServiceItems() {
    return kServiceItems;
}
std::span<const char* const> BorderItems() {
    return kBorderItems;
}

} // namespace pagimar
