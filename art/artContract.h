#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "gameNumbers.h"

// What the screens and the artwork generator agree on: the colours, the
// layout numbers of the two screens, the letters that have tiles, the path
// of every image, and the application's id. The screens lay themselves out
// with these numbers and the generator draws to them, so a check written
// against them holds for both. Plain C++ and header-only: quelvo_ui and
// the tools read the same file. The application's id comes from the build
// (QUELVO_APP_ID), which sets it once.
namespace art {

// --- Colours, as 0xRRGGBB ---------------------------------------------------

using Rgb = unsigned int;
inline constexpr Rgb background = 0x6e5c62;     // every screen, behind every image
inline constexpr Rgb light_ink = 0xFAFAFF;      // the names, scores and end texts
inline constexpr Rgb current_player = 0xD3AD69; // the name and score of the player to move
inline constexpr Rgb winner = 0x3AA394;         // the name and score of the winner
inline constexpr Rgb name_field = 0x615458;     // inside the menu's name fields
inline constexpr Rgb dark_ink = 0x312a2c;       // the name fields' border, letters on light faces
// The scored tiles share their faces with the score row's highlights.
inline constexpr Rgb right_face = winner;
inline constexpr Rgb semi_correct_face = current_player;
inline constexpr Rgb wrong_face = dark_ink;

// --- Layout, in pixels ------------------------------------------------------

// Both screens are fixed-size frames with this padding around their inner
// area, laid out as one column whose every element has element_padding_x
// on its left and on its right.
inline constexpr int screen_width = 700;
inline constexpr int game_height = 850;
inline constexpr int menu_height = 500;
inline constexpr int frame_padding_x = 120;
inline constexpr int frame_padding_y = 45;
inline constexpr int element_padding_x = 10;
inline constexpr int column_width = screen_width - 2 * frame_padding_x - 2 * element_padding_x;
inline constexpr int game_inner_height = game_height - 2 * frame_padding_y;
inline constexpr int menu_inner_height = menu_height - 2 * frame_padding_y;
static_assert(column_width == 440 && game_inner_height == 760 && menu_inner_height == 410);

// Overlays are centred across the inner area.
inline constexpr int overlay_centre_x = screen_width / 2;

// The game screen: the score row 35 below the title, the board 65 below the
// score row; the notices centred 210 below the inner area's top, the two end
// texts at 95 % and at 100 % of its height.
inline constexpr int board_rows = game::rows;
inline constexpr int board_columns = game::word_length;
inline constexpr int score_row_gap = 35;
inline constexpr int board_gap = 65;
inline constexpr int notice_centre_y = frame_padding_y + 210;
inline constexpr int end_word_centre_y = frame_padding_y + game_inner_height * 95 / 100;
inline constexpr int end_hint_centre_y = frame_padding_y + game_inner_height;
static_assert(notice_centre_y == 255 && end_word_centre_y == 767 && end_hint_centre_y == 805);

// Point sizes of the texts that the game screen draws, all "Fira Code" bold.
inline constexpr int name_point_size = 20;
inline constexpr int score_point_size = 15;
inline constexpr int end_word_point_size = 16;
inline constexpr int end_hint_point_size = 12;

// The menu: the second caption 15 below the first field; each name field a
// border of 3 around a flat margin of 10, in Arial 12 bold; the names
// notice centred 95 below the inner area's top.
inline constexpr int second_caption_gap = 15;
inline constexpr int field_border_width = 3;
inline constexpr int field_text_margin = 10;
inline constexpr int field_point_size = 12;
inline constexpr int names_notice_centre_y = frame_padding_y + 95;
static_assert(names_notice_centre_y == 140);

// What the texts take of a screen's height at the point sizes above: the
// name and score lines of the score row (33 and 25 pixels in Fira Code
// Bold at 96 dpi), and each name field, its text, margin and edge (49 in
// Arial Bold), each with a pixel or two to spare.
inline constexpr int score_row_text_height = 60;
inline constexpr int name_field_height = 50;

// The most pixels that each kind of image may take, at ratio 1: what the
// layout above holds. Each kind has its slot in its screen's column, and
// the slots of a screen add up to no more than its inner area, so that no
// images within these sizes can push a screen beyond its fixed size. The
// title and the button keep a little room beyond the artwork's own 80 and
// 64 pixels; the rest of the menu's height goes to the two captions, and
// the rest of the game screen's to the board's six rows. The notices are
// overlays: each stays within the inner area around its centre, the names
// notice 95 pixels below its top.
struct Size {
    int width;
    int height;
};
inline constexpr int title_height_slot = 90;
inline constexpr int button_height_slot = 70;
inline constexpr Size title_largest{column_width, title_height_slot};
inline constexpr Size button_largest{column_width, button_height_slot};
inline constexpr Size caption_largest{
    column_width,
    (menu_inner_height - title_height_slot - 2 * name_field_height - second_caption_gap - button_height_slot) / 2};
inline constexpr Size notice_largest{column_width, 2 * (names_notice_centre_y - frame_padding_y)};
inline constexpr int tile_largest = std::min(
    column_width / board_columns,
    (game_inner_height - title_height_slot - score_row_gap - score_row_text_height - board_gap) / board_rows);
static_assert(board_columns * tile_largest <= column_width);
static_assert(title_largest.height + score_row_gap + score_row_text_height + board_gap + board_rows * tile_largest
              <= game_inner_height);
static_assert(title_largest.height + 2 * caption_largest.height + 2 * name_field_height + second_caption_gap
                  + button_largest.height
              <= menu_inner_height);
static_assert(notice_largest.height / 2 <= names_notice_centre_y - frame_padding_y
              && notice_largest.height / 2 <= notice_centre_y - frame_padding_y);
static_assert(tile_largest == 85 && caption_largest.height == 67 && notice_largest.height == 190);

// --- Letters ----------------------------------------------------------------

// The 37 letters that have tiles: a to z, which the players type, then
// á é í ó ú â ê ô ã õ ç, written as code points so that every file name is
// in normalisation form C whatever an editor does to a source file.
inline constexpr std::size_t typed_letter_count = 26;
inline constexpr std::array<char32_t, 37> tile_letters = {
    U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm',
    U'n', U'o', U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z',
    0x00E1, 0x00E9, 0x00ED, 0x00F3, 0x00FA, 0x00E2, 0x00EA, 0x00F4, 0x00E3, 0x00F5, 0x00E7};

// --- Images, by their path relative to the resource base --------------------

inline constexpr std::string_view images_folder = "images/";
inline constexpr std::string_view title_image = "images/title.png";
inline constexpr std::string_view player1_caption_image = "images/player1.png";
inline constexpr std::string_view player2_caption_image = "images/player2.png";
inline constexpr std::string_view names_warning_image = "images/empty-names-warning.png";
inline constexpr std::string_view play_button_image = "images/play-button.png";
inline constexpr std::string_view play_button_mouseover_image = "images/play-button-mouseover.png";
// By notification code.
inline constexpr std::array<std::string_view, 4> notice_images = {
    "images/five-letters-warning.png", "images/invalid-word-warning.png", "images/correct-word-warning.png",
    "images/draw-warning.png"};

// A tile's path is its set's prefix, its key and ".png"; the empty tile's
// key is empty and its path has no "-" before the suffix.
inline constexpr std::string_view empty_tile_image = "images/empty-tile/empty-tile.png";
inline constexpr std::string_view empty_tile_prefix = "images/empty-tile/empty-tile-";
inline constexpr std::string_view right_tile_prefix = "images/right-tile/right-tile-";
inline constexpr std::string_view semi_correct_tile_prefix = "images/semi-correct-tile/semi-correct-";
inline constexpr std::string_view wrong_tile_prefix = "images/wrong-tile/wrong-tile-";
inline constexpr std::string_view image_suffix = ".png";
inline constexpr std::string_view selected_row_key = "selected-row";
inline constexpr std::string_view selected_tile_key = "selected-tile";

// --- Fonts -------------------------------------------------------------------

// The host's fonts: every letter of the game screen and of the images, and
// the menu's name fields.
inline constexpr std::string_view letter_font = "Fira Code";
inline constexpr std::string_view field_font = "Arial";

// --- The application --------------------------------------------------------

// The desktop entry's and the icon's name, and the Wayland app id.
inline constexpr std::string_view app_id = QUELVO_APP_ID;

} // namespace art
