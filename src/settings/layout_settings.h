#pragma once

#include "settings/number_field.h"

#include <span>
#include <string>

namespace pagimar {

// The values of the window's controls, one field per control, read whole when an action
// starts. Texts are UTF-8. Number fields hold values already clamped into their limits.
struct TLayoutSettings {
    std::string titulopag = "Meu Blog";
    bool comfundo = true;
    int NomeBlog = -1; // 0..4 or -1 while the prompt "Tipo de Blog" shows
    bool LinkSub = false;
    bool VisSub = false;
    int TextSize = 12;
    int AltMens = 240;
    int LarMens = 480;
    int AltPerfil = 240;
    int LarPerfil = 200;
    bool Infin_Perfil = true;
    bool Infin_Mens = true;
    std::string PostsName = "Posts";
    std::string PerfilName = "Perfil";
    int BordaTipo = -1; // 0..8 or -1 while the prompt "Tipo de Borda" shows
    int Opaco = 80;
    int HorMen = 10;
    int VerMen = 300;
    int HorPerfil = 540;
    int VerPerfil = 200;
    int HorTit = 15;
    int VerTit = 15;

    bool operator==(const TLayoutSettings& other) const = default;
};

// One number field: its name (the control's), limits and the settings field it fills.
struct NumberFieldSpec {
    const char* name;
    NumberFieldLimits limits;
    int TLayoutSettings::*field;
};

struct FlagFieldSpec {
    const char* name;
    bool TLayoutSettings::*field;
};

struct TextFieldSpec {
    const char* name;
    std::string TLayoutSettings::*field;
};

// The number fields in the order of the settings table.
std::span<const NumberFieldSpec> NumberFields();
std::span<const FlagFieldSpec> FlagFields();
std::span<const TextFieldSpec> TextFields();

// Looks a number field up by its control name; nullptr when there is none.
const NumberFieldSpec* FindNumberField(std::string_view name);

// The items of the two choice boxes, in list order.
std::span<const char* const> ServiceItems(); // "Blig", "Blogger", "Theblog", "Uol", "Weblogger"
std::span<const char* const> BorderItems();  // "Nenhuma" ... "OutSet"

constexpr const char* kServicePrompt = "Tipo de Blog";
constexpr const char* kBorderPrompt = "Tipo de Borda";

} // namespace pagimar
