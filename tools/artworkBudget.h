#pragma once

#include "artContract.h"

// Pixel sizes of every image, and the arithmetic that shows they fit the two
// screens. The screens' own numbers come from the artwork's contract, which
// the screens lay themselves out with, so the checks below hold for the
// screens as they are. Fonts are measured at 96 dpi.
namespace artwork_budget {

using art::column_width;
using art::element_padding_x;
using art::frame_padding_x;
using art::frame_padding_y;
using art::screen_width;

// --- Images -----------------------------------------------------------------

// Every tile is the same square; its transparent margin is the only gap
// between neighbouring tiles, since the board sets no spacing.
inline constexpr int tile_size = 72;
inline constexpr int tile_margin = 3;
inline constexpr int tile_min_size = 64;
inline constexpr int tile_max_size = art::tile_largest;
inline constexpr int tile_min_margin = 2;
inline constexpr int tile_max_margin = 4;
static_assert(tile_size >= tile_min_size && tile_size <= tile_max_size);
static_assert(tile_margin >= tile_min_margin && tile_margin <= tile_max_margin);

// One file serves as the banner of both screens.
inline constexpr int title_width = 404;
inline constexpr int title_height = 80;
inline constexpr int title_max_width = art::title_largest.width;
inline constexpr int title_max_height = art::title_largest.height;
static_assert(title_width <= title_max_width && title_height <= title_max_height);

// Notices are pills as wide as their text; the width is checked when drawn.
// The game screen's four notices share one centre, so they are all drawn on
// an opaque box as wide as the widest of them.
inline constexpr int notice_height = 44;
inline constexpr int notice_max_width = art::notice_largest.width;
inline constexpr int notice_max_height = art::notice_largest.height;
static_assert(notice_height <= notice_max_height);

// Captions sit at the left edge above the menu's name fields; the width
// follows the text and is checked when drawn.
inline constexpr int caption_height = 32;
inline constexpr int caption_max_width = art::caption_largest.width;
inline constexpr int caption_max_height = art::caption_largest.height;
static_assert(caption_height <= caption_max_height);

inline constexpr int button_width = 224;
inline constexpr int button_height = 64;
inline constexpr int button_max_width = art::button_largest.width;
inline constexpr int button_max_height = art::button_largest.height;
static_assert(button_width <= button_max_width && button_height <= button_max_height);

// --- Game screen, 700 x 850 ---------------------------------------------------

using art::board_columns;
using art::board_rows;
using art::game_height;
inline constexpr int score_name_height = 34;   // "Fira Code" 20 bold
inline constexpr int score_value_height = 25;  // "Fira Code" 15 bold
static_assert(art::name_point_size == 20 && art::score_point_size == 15);
inline constexpr int score_row_height = score_name_height + score_value_height;
inline constexpr int title_to_score_gap = art::score_row_gap;
inline constexpr int score_to_board_gap = art::board_gap;

inline constexpr int title_top = frame_padding_y;
inline constexpr int score_row_top = title_top + title_height + title_to_score_gap;
inline constexpr int score_row_bottom = score_row_top + score_row_height;
inline constexpr int board_top = score_row_bottom + score_to_board_gap;
inline constexpr int board_bottom = board_top + board_rows * tile_size;
static_assert(score_row_bottom == 219 && board_top == 284);

// The notices are centred on this point and lie behind the board, so they
// must stay inside the gap between the score row and the board.
inline constexpr int notice_centre_x = art::overlay_centre_x;
using art::notice_centre_y;
static_assert(notice_centre_y - notice_height / 2 >= score_row_bottom);
static_assert(notice_centre_y + notice_height / 2 <= board_top);

// The board fits the column, and ends above the end texts ("Fira Code" 16
// bold, about 27 px tall; 12 bold, about 20).
using art::end_hint_centre_y;
using art::end_word_centre_y;
inline constexpr int end_word_height = 27;
inline constexpr int end_hint_height = 20;
static_assert(art::end_word_point_size == 16 && art::end_hint_point_size == 12);
static_assert(board_columns * tile_size <= column_width);
static_assert(board_bottom <= end_word_centre_y - end_word_height / 2);
static_assert(board_bottom <= game_height - frame_padding_y);

// --- Main menu, 700 x 500 -----------------------------------------------------

using art::menu_height;
using art::menu_inner_height;
using art::second_caption_gap;
inline constexpr int name_field_height = 45;  // Arial 12 bold, 10 px flat border, 3 px frame
static_assert(art::field_point_size == 12 && art::field_text_margin == 10 && art::field_border_width == 3);
inline constexpr int menu_content_height = title_height + 2 * caption_height + 2 * name_field_height
                                           + second_caption_gap + button_height;
static_assert(menu_inner_height == 410);
static_assert(menu_content_height <= menu_inner_height);

// What the menu has left over is split equally above and below the block of
// captions and fields.
inline constexpr int menu_block_gap = (menu_inner_height - menu_content_height) / 2;
using art::names_notice_centre_y;

}  // namespace artwork_budget
