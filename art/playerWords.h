#pragma once

#include <array>
#include <string_view>

#include "gameNumbers.h"

// Every word that a player sees or hears of the screens, written once: the
// screens show and name their parts with them, and the artwork generator
// draws the images' words from them, so that what an image shows and what a
// screen reader says of it cannot drift apart (a test holds the committed
// images to them). UTF-8, plain C++, header-only. The sentences that tell a
// match by ear are worded in ui/access/matchNarrator; the reasons why a file
// cannot be used, where the failure is found.
namespace words {

// --- Window titles ----------------------------------------------------------

inline constexpr std::string_view menu_title = "Quelvo - Main Menu";
inline constexpr std::string_view game_title = "Quelvo - Game";

// --- The menu ---------------------------------------------------------------

inline constexpr std::string_view game_name = "Quelvo"; // the title banner, on both screens
inline constexpr std::string_view menu_screen = "Menu principal";
inline constexpr std::string_view menu_help = "Digite o nome dos dois jogadores e pressione Enter para jogar.";
inline constexpr std::string_view player1_caption = "Jogador 1";
inline constexpr std::string_view player2_caption = "Jogador 2";
// Drawn in capitals on the button.
inline constexpr std::string_view play_button = "Jogar";
// Drawn in lower case, as the game screen's notices are.
inline constexpr std::string_view names_notice = "Digite o nome dos dois jogadores";

// --- The game screen --------------------------------------------------------

inline constexpr std::string_view game_screen = "Partida";
// The notices, by their Notification code; drawn in lower case.
inline constexpr std::array<std::string_view, 4> notices{
    "A palavra precisa de 5 letras",
    "Palavra fora da lista",
    "Vitória!",
    "Empate!",
};
static_assert(game::word_length == 5, "the first notice says how many letters a guess has");
// The end of a match. The hidden word is shown in quotation marks and read
// without them, which a reader would spell out.
inline constexpr std::string_view revealed_word_shown = "A palavra correta era \"%1\"";
inline constexpr std::string_view revealed_word_said = "A palavra correta era %1.";
inline constexpr std::string_view play_again = "Pressione qualquer tecla para jogar novamente.";

// --- The board's tiles, as a screen reader hears them -----------------------

inline constexpr std::string_view tile_place = "linha %1, casa %2";
inline constexpr std::string_view tile_empty = "casa vazia";
inline constexpr std::string_view tile_free_in_row = "casa livre da linha em jogo";
inline constexpr std::string_view tile_next = "próxima letra";
inline constexpr std::string_view tile_typed = "%1, digitada";
// A scored tile: its letter, then its state.
inline constexpr std::string_view tile_scored = "%1, %2";
inline constexpr std::string_view tile_right = "lugar certo";
inline constexpr std::string_view tile_elsewhere = "letra em outro lugar";
inline constexpr std::string_view tile_absent = "letra ausente";

} // namespace words
