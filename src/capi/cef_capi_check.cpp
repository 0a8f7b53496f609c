// Holds the interface declarations of cef_capi.h to the runtime's facts:
// every structure's size and every member's offset in both builds, and on
// 32-bit Windows the calling convention of every function pointer and export.
// A declaration that drifts breaks the build. Compiled into the program and
// into the stand-in runtime.
#include "capi/cef_capi.h"

#include <cstddef>
#include <type_traits>

namespace {

#if defined(_WIN64)
// One argument of each pair survives, picked by the target being compiled: CEF_FACT(12, 24)
// becomes (24) here and (12) in the other branch. A single build therefore proves one column of
// the tables below, and a wrong number in the other column goes unnoticed until that target is
// compiled as well. Build both targets before a layout change counts as checked.
#define CEF_FACT(i686, x86_64) (x86_64)
#else
// Windows compilers define _WIN64 for 64-bit targets alone, so this branch serves the build with
// 4-byte pointers and a 4-byte size_t. The 32-bit number comes first in every row; a row with the
// two swapped fails in both builds unless they are equal.
#define CEF_FACT(i686, x86_64) (i686)
#endif

// Takes any complete type, enums included, and leaves no code or data behind, since sizeof and
// static_assert are settled at compile time. It covers what the offset rows cannot see: a member
// appended after the last one moves no offset but makes the structure larger, except where it fits
// into tail padding. The # operator puts the type name into the message, so a failed build says
// which structure drifted. The semicolon comes from the row.
#define CEF_SIZE(type, i686, x86_64) \
  static_assert(sizeof(type) == CEF_FACT(i686, x86_64), "size of " #type)
// Size alone would let two members of equal width trade places. With get_host and can_go_back
// swapped in cef_browser_t, the structure would still be 104 bytes on 32-bit, but get_host would
// sit at 28 instead of 24 and its row would fail. A renamed or removed member fails too, because
// offsetof cannot find it. The adjacent literals join into one message, such as
// cef_browser_t.get_host.
#define CEF_OFFSET(type, member, i686, x86_64) \
  static_assert(offsetof(type, member) == CEF_FACT(i686, x86_64), #type "." #member)


// Checked before the structures that embed it by value. Pointer, length and function pointer are
// each one machine word, so three words give 12 and 24. When this row fails, many offsets in
// cef_settings_t and cef_browser_settings_t are likely to fail with it; repair this one first and
// compile again.
CEF_SIZE(cef_string_utf16_t, 12, 24);
CEF_OFFSET(cef_string_utf16_t, str, 0, 0);
CEF_OFFSET(cef_string_utf16_t, length, 4, 8);
CEF_OFFSET(cef_string_utf16_t, dtor, 8, 16);

// Four 4-byte integers with no pointer among them, so both columns agree. The 16 bytes and the
// 4-byte alignment matter again in cef_window_info_t, which holds one of these as bounds.
CEF_SIZE(cef_rect_t, 16, 16);
CEF_OFFSET(cef_rect_t, x, 0, 0);
CEF_OFFSET(cef_rect_t, y, 4, 4);
CEF_OFFSET(cef_rect_t, width, 8, 8);
CEF_OFFSET(cef_rect_t, height, 12, 12);

// A single handle, which is as wide as a pointer: 4 bytes on 32-bit and 8 on 64-bit.
CEF_SIZE(cef_main_args_t, 4, 8);
CEF_OFFSET(cef_main_args_t, instance, 0, 0);

// On 32-bit no member needs more than 4-byte alignment, so the members follow each other without
// gaps. On 64-bit the strings need 8-byte alignment, and an odd run of 4-byte members before a
// string leaves a 4-byte hole. That is why the 64-bit column is not simply twice the 32-bit one,
// and why it must be worked out member by member.
CEF_SIZE(cef_settings_t, 248, 448);
// By CEF's convention this field carries sizeof the structure, filled in by whoever creates it, so
// the size row above also fixes the value that is handed over.
CEF_OFFSET(cef_settings_t, size, 0, 0);
CEF_OFFSET(cef_settings_t, no_sandbox, 4, 8);
// First padded spot on 64-bit: no_sandbox ends at 8 + 4 = 12, and the string moves up to 16. On
// 32-bit it follows directly, 4 + 4 = 8.
CEF_OFFSET(cef_settings_t, browser_subprocess_path, 8, 16);
CEF_OFFSET(cef_settings_t, framework_dir_path, 20, 40);
CEF_OFFSET(cef_settings_t, main_bundle_path, 32, 64);
CEF_OFFSET(cef_settings_t, chrome_runtime, 44, 88);
CEF_OFFSET(cef_settings_t, multi_threaded_message_loop, 48, 92);
CEF_OFFSET(cef_settings_t, external_message_pump, 52, 96);
CEF_OFFSET(cef_settings_t, windowless_rendering_enabled, 56, 100);
CEF_OFFSET(cef_settings_t, command_line_args_disabled, 60, 104);
// Five 4-byte members run from chrome_runtime to command_line_args_disabled. On 64-bit they end at
// 88 + 5 * 4 = 108, so the string is pushed to 112. On 32-bit 44 + 20 = 64 needs no padding.
// Adding or dropping one flag in that run would close or open the hole, so the later 64-bit
// offsets move by 8 or not at all, not by 4.
CEF_OFFSET(cef_settings_t, cache_path, 64, 112);
CEF_OFFSET(cef_settings_t, root_cache_path, 76, 136);
CEF_OFFSET(cef_settings_t, persist_session_cookies, 88, 160);
CEF_OFFSET(cef_settings_t, persist_user_preferences, 92, 164);
// An even run leaves no hole: the two persist flags take 160 to 168 on 64-bit, and 168 is already
// a multiple of 8.
CEF_OFFSET(cef_settings_t, user_agent, 96, 168);
CEF_OFFSET(cef_settings_t, user_agent_product, 108, 192);
CEF_OFFSET(cef_settings_t, locale, 120, 216);
CEF_OFFSET(cef_settings_t, log_file, 132, 240);
CEF_OFFSET(cef_settings_t, log_severity, 144, 264);
// The step from 144 to 148 and on to 152 shows that log_severity and log_items each take 4 bytes.
// If either were declared with a wider type, javascript_flags and all that follows it would shift.
CEF_OFFSET(cef_settings_t, log_items, 148, 268);
CEF_OFFSET(cef_settings_t, javascript_flags, 152, 272);
CEF_OFFSET(cef_settings_t, resources_dir_path, 164, 296);
CEF_OFFSET(cef_settings_t, locales_dir_path, 176, 320);
CEF_OFFSET(cef_settings_t, pack_loading_disabled, 188, 344);
CEF_OFFSET(cef_settings_t, remote_debugging_port, 192, 348);
CEF_OFFSET(cef_settings_t, uncaught_exception_stack_size, 196, 352);
CEF_OFFSET(cef_settings_t, background_color, 200, 356);
CEF_OFFSET(cef_settings_t, accept_language_list, 204, 360);
CEF_OFFSET(cef_settings_t, cookieable_schemes_list, 216, 384);
CEF_OFFSET(cef_settings_t, cookieable_schemes_exclude_defaults, 228, 408);
// The lone flag before it ends at 408 + 4 = 412 on 64-bit, so the string starts at 416. On 32-bit
// 228 + 4 = 232 is used as it is.
CEF_OFFSET(cef_settings_t, chrome_policy_id, 232, 416);
// The last member ends at 444 on 64-bit, and the structure is rounded up to 448 to keep its 8-byte
// alignment. One more 4-byte member would fit into that tail and leave the 64-bit size unchanged;
// the 32-bit build would still notice, as its size would grow from 248 to 252.
CEF_OFFSET(cef_settings_t, chrome_app_icon_id, 244, 440);

// Follows the same padding rule as cef_settings_t. The size field and windowless_frame_rate end at
// 12 on 64-bit, so the first font string starts at 16, while on 32-bit it starts at 8.
CEF_SIZE(cef_browser_settings_t, 168, 264);
CEF_OFFSET(cef_browser_settings_t, size, 0, 0);
CEF_OFFSET(cef_browser_settings_t, windowless_frame_rate, 4, 8);
CEF_OFFSET(cef_browser_settings_t, standard_font_family, 8, 16);
CEF_OFFSET(cef_browser_settings_t, fixed_font_family, 20, 40);
CEF_OFFSET(cef_browser_settings_t, serif_font_family, 32, 64);
CEF_OFFSET(cef_browser_settings_t, sans_serif_font_family, 44, 88);
CEF_OFFSET(cef_browser_settings_t, cursive_font_family, 56, 112);
CEF_OFFSET(cef_browser_settings_t, fantasy_font_family, 68, 136);
// The six font strings before this take 6 * 12 = 72 bytes from 8 on 32-bit and 6 * 24 = 144 bytes
// from 16 on 64-bit, which gives 80 and 160. The four font sizes after them are an even run, so
// default_encoding needs no padding.
CEF_OFFSET(cef_browser_settings_t, default_font_size, 80, 160);
CEF_OFFSET(cef_browser_settings_t, default_fixed_font_size, 84, 164);
CEF_OFFSET(cef_browser_settings_t, minimum_font_size, 88, 168);
CEF_OFFSET(cef_browser_settings_t, minimum_logical_font_size, 92, 172);
CEF_OFFSET(cef_browser_settings_t, default_encoding, 96, 176);
CEF_OFFSET(cef_browser_settings_t, remote_fonts, 108, 200);
CEF_OFFSET(cef_browser_settings_t, javascript, 112, 204);
CEF_OFFSET(cef_browser_settings_t, javascript_close_windows, 116, 208);
CEF_OFFSET(cef_browser_settings_t, javascript_access_clipboard, 120, 212);
CEF_OFFSET(cef_browser_settings_t, javascript_dom_paste, 124, 216);
CEF_OFFSET(cef_browser_settings_t, image_loading, 128, 220);
CEF_OFFSET(cef_browser_settings_t, image_shrink_standalone_to_fit, 132, 224);
CEF_OFFSET(cef_browser_settings_t, text_area_resize, 136, 228);
CEF_OFFSET(cef_browser_settings_t, tab_to_links, 140, 232);
CEF_OFFSET(cef_browser_settings_t, local_storage, 144, 236);
CEF_OFFSET(cef_browser_settings_t, databases, 148, 240);
CEF_OFFSET(cef_browser_settings_t, webgl, 152, 244);
CEF_OFFSET(cef_browser_settings_t, background_color, 156, 248);
CEF_OFFSET(cef_browser_settings_t, chrome_status_bubble, 160, 252);
// Ends at 168 on 32-bit, which is the full size. On 64-bit it ends at 260 and 4 bytes of tail
// padding bring the size to 264.
CEF_OFFSET(cef_browser_settings_t, chrome_zoom_bubble, 164, 256);

// Has no size field: ex_style is at offset 0. Code that fills the settings structures by writing
// their size first must not treat this one the same way, or it would overwrite ex_style.
CEF_SIZE(cef_window_info_t, 64, 104);
CEF_OFFSET(cef_window_info_t, ex_style, 0, 0);
CEF_OFFSET(cef_window_info_t, window_name, 4, 8);
CEF_OFFSET(cef_window_info_t, style, 16, 32);
// An embedded cef_rect_t, not a pointer to one. It needs just 4-byte alignment, so on 64-bit it
// follows style directly at 32 + 4 = 36 and is not moved up to 40.
CEF_OFFSET(cef_window_info_t, bounds, 20, 36);
// The rectangle ends at 36 + 16 = 52 on 64-bit, and the 8-byte handle moves on to 56. On 32-bit it
// ends at 20 + 16 = 36, where the 4-byte handle fits at once.
CEF_OFFSET(cef_window_info_t, parent_window, 36, 56);
CEF_OFFSET(cef_window_info_t, menu, 40, 64);
CEF_OFFSET(cef_window_info_t, windowless_rendering_enabled, 44, 72);
CEF_OFFSET(cef_window_info_t, shared_texture_enabled, 48, 76);
CEF_OFFSET(cef_window_info_t, external_begin_frame_enabled, 52, 80);
// The three flags before it end at 72 + 12 = 84 on 64-bit, so the handle is aligned up to 88. On
// 32-bit 44 + 12 = 56 needs no gap.
CEF_OFFSET(cef_window_info_t, window, 56, 88);
// Ends at 100 on 64-bit, and tail padding makes that 104. On 32-bit it ends exactly at the size of
// 64.
CEF_OFFSET(cef_window_info_t, runtime_style, 60, 96);

// Each of x, y, width and height is followed by its own Set flag, so a pair takes 8 bytes. Four
// pairs and the single isPopup give 4 * 8 + 4 = 36 in both builds, as no member depends on the
// pointer width. Gathering the flags at the end would keep the size and break the offsets.
CEF_SIZE(cef_popup_features_t, 36, 36);
CEF_OFFSET(cef_popup_features_t, x, 0, 0);
CEF_OFFSET(cef_popup_features_t, xSet, 4, 4);
CEF_OFFSET(cef_popup_features_t, y, 8, 8);
CEF_OFFSET(cef_popup_features_t, ySet, 12, 12);
CEF_OFFSET(cef_popup_features_t, width, 16, 16);
CEF_OFFSET(cef_popup_features_t, widthSet, 20, 20);
CEF_OFFSET(cef_popup_features_t, height, 24, 24);
CEF_OFFSET(cef_popup_features_t, heightSet, 28, 28);
CEF_OFFSET(cef_popup_features_t, isPopup, 32, 32);

// One size_t and four function pointers, five words in all: 5 * 4 = 20 and 5 * 8 = 40. Those two
// numbers are where the first member after base lands in most of the structures below, so a change
// here would move nearly all of their rows.
CEF_SIZE(cef_base_ref_counted_t, 20, 40);
CEF_OFFSET(cef_base_ref_counted_t, size, 0, 0);
CEF_OFFSET(cef_base_ref_counted_t, add_ref, 4, 8);
CEF_OFFSET(cef_base_ref_counted_t, release, 8, 16);
CEF_OFFSET(cef_base_ref_counted_t, has_one_ref, 12, 24);
CEF_OFFSET(cef_base_ref_counted_t, has_at_least_one_ref, 16, 32);

// The pattern for the tables of function pointers: base first, then one pointer per slot. Slot n,
// counted from zero, sits at 20 + 4n on 32-bit and 40 + 8n on 64-bit, so
// get_render_process_handler as slot 4 is at 36 and 72. There is no padding, and the 64-bit number
// is exactly twice the 32-bit one, which is a quick way to spot a mistyped row.
CEF_SIZE(cef_app_t, 40, 80);
// Base at offset 0 is what lets a pointer to the whole structure be used as a
// cef_base_ref_counted_t pointer, so that references can be counted without knowing the full type.
// The base rows of the other structures hold the same rule.
CEF_OFFSET(cef_app_t, base, 0, 0);
CEF_OFFSET(cef_app_t, on_before_command_line_processing, 20, 40);
CEF_OFFSET(cef_app_t, on_register_custom_schemes, 24, 48);
CEF_OFFSET(cef_app_t, get_resource_bundle_handler, 28, 56);
CEF_OFFSET(cef_app_t, get_browser_process_handler, 32, 64);
CEF_OFFSET(cef_app_t, get_render_process_handler, 36, 72);

// Seven slots after base: 20 + 7 * 4 = 48 and 40 + 7 * 8 = 96. A slot the program has no use for
// must still be declared, because the ones behind it are found by position alone.
CEF_SIZE(cef_browser_process_handler_t, 48, 96);
CEF_OFFSET(cef_browser_process_handler_t, base, 0, 0);
CEF_OFFSET(cef_browser_process_handler_t, on_register_custom_preferences, 20, 40);
CEF_OFFSET(cef_browser_process_handler_t, on_context_initialized, 24, 48);
CEF_OFFSET(cef_browser_process_handler_t, on_before_child_process_launch, 28, 56);
CEF_OFFSET(cef_browser_process_handler_t, on_already_running_app_relaunch, 32, 64);
CEF_OFFSET(cef_browser_process_handler_t, on_schedule_message_pump_work, 36, 72);
CEF_OFFSET(cef_browser_process_handler_t, get_default_client, 40, 80);
CEF_OFFSET(cef_browser_process_handler_t, get_default_request_context_handler, 44, 88);

// Twenty slots after base, giving 20 + 80 = 100 and 40 + 160 = 200. Here is_read_only is the
// second slot, at 24 and 48, whereas in cef_request_t the member of that name is the first, at 20
// and 40; equal names say nothing about equal positions.
CEF_SIZE(cef_command_line_t, 100, 200);
CEF_OFFSET(cef_command_line_t, base, 0, 0);
CEF_OFFSET(cef_command_line_t, is_valid, 20, 40);
CEF_OFFSET(cef_command_line_t, is_read_only, 24, 48);
CEF_OFFSET(cef_command_line_t, copy, 28, 56);
CEF_OFFSET(cef_command_line_t, init_from_argv, 32, 64);
CEF_OFFSET(cef_command_line_t, init_from_string, 36, 72);
CEF_OFFSET(cef_command_line_t, reset, 40, 80);
CEF_OFFSET(cef_command_line_t, get_argv, 44, 88);
CEF_OFFSET(cef_command_line_t, get_command_line_string, 48, 96);
CEF_OFFSET(cef_command_line_t, get_program, 52, 104);
CEF_OFFSET(cef_command_line_t, set_program, 56, 112);
CEF_OFFSET(cef_command_line_t, has_switches, 60, 120);
CEF_OFFSET(cef_command_line_t, has_switch, 64, 128);
CEF_OFFSET(cef_command_line_t, get_switch_value, 68, 136);
CEF_OFFSET(cef_command_line_t, get_switches, 72, 144);
CEF_OFFSET(cef_command_line_t, append_switch, 76, 152);
CEF_OFFSET(cef_command_line_t, append_switch_with_value, 80, 160);
CEF_OFFSET(cef_command_line_t, has_arguments, 84, 168);
CEF_OFFSET(cef_command_line_t, get_arguments, 88, 176);
CEF_OFFSET(cef_command_line_t, append_argument, 92, 184);
CEF_OFFSET(cef_command_line_t, prepend_wrapper, 96, 192);

// The smallest table here along with cef_before_download_callback_t: one slot after base.
CEF_SIZE(cef_task_t, 24, 48);
CEF_OFFSET(cef_task_t, base, 0, 0);
CEF_OFFSET(cef_task_t, execute, 20, 40);

// Nineteen slots, of which the last, on_process_message_received, is the one that is not a handler
// getter. A getter added to the declaration in alphabetical place would shift the ones after it;
// its place has to be the one the runtime uses.
CEF_SIZE(cef_client_t, 96, 192);
CEF_OFFSET(cef_client_t, base, 0, 0);
CEF_OFFSET(cef_client_t, get_audio_handler, 20, 40);
CEF_OFFSET(cef_client_t, get_command_handler, 24, 48);
CEF_OFFSET(cef_client_t, get_context_menu_handler, 28, 56);
CEF_OFFSET(cef_client_t, get_dialog_handler, 32, 64);
CEF_OFFSET(cef_client_t, get_display_handler, 36, 72);
CEF_OFFSET(cef_client_t, get_download_handler, 40, 80);
CEF_OFFSET(cef_client_t, get_drag_handler, 44, 88);
CEF_OFFSET(cef_client_t, get_find_handler, 48, 96);
CEF_OFFSET(cef_client_t, get_focus_handler, 52, 104);
CEF_OFFSET(cef_client_t, get_frame_handler, 56, 112);
CEF_OFFSET(cef_client_t, get_permission_handler, 60, 120);
CEF_OFFSET(cef_client_t, get_jsdialog_handler, 64, 128);
CEF_OFFSET(cef_client_t, get_keyboard_handler, 68, 136);
CEF_OFFSET(cef_client_t, get_life_span_handler, 72, 144);
CEF_OFFSET(cef_client_t, get_load_handler, 76, 152);
CEF_OFFSET(cef_client_t, get_print_handler, 80, 160);
CEF_OFFSET(cef_client_t, get_render_handler, 84, 168);
CEF_OFFSET(cef_client_t, get_request_handler, 88, 176);
CEF_OFFSET(cef_client_t, on_process_message_received, 92, 184);

CEF_SIZE(cef_life_span_handler_t, 40, 80);
CEF_OFFSET(cef_life_span_handler_t, base, 0, 0);
CEF_OFFSET(cef_life_span_handler_t, on_before_popup, 20, 40);
// A slot that is easy to leave out, and a good picture of what a gap does. Without it
// on_after_created would move to 24 and do_close to 28 on 32-bit. A caller that reads offset 28
// for on_after_created would then call do_close. The rows from here down and the size would fail
// first.
CEF_OFFSET(cef_life_span_handler_t, on_before_dev_tools_popup, 24, 48);
CEF_OFFSET(cef_life_span_handler_t, on_after_created, 28, 56);
CEF_OFFSET(cef_life_span_handler_t, do_close, 32, 64);
CEF_OFFSET(cef_life_span_handler_t, on_before_close, 36, 72);

// Eleven slots after base: 20 + 44 = 64 and 40 + 88 = 128. The member names are spelled as the
// header declares them, on_open_urlfrom_tab among them; a tidied spelling would no longer compile.
CEF_SIZE(cef_request_handler_t, 64, 128);
CEF_OFFSET(cef_request_handler_t, base, 0, 0);
CEF_OFFSET(cef_request_handler_t, on_before_browse, 20, 40);
CEF_OFFSET(cef_request_handler_t, on_open_urlfrom_tab, 24, 48);
CEF_OFFSET(cef_request_handler_t, get_resource_request_handler, 28, 56);
CEF_OFFSET(cef_request_handler_t, get_auth_credentials, 32, 64);
CEF_OFFSET(cef_request_handler_t, on_certificate_error, 36, 72);
CEF_OFFSET(cef_request_handler_t, on_select_client_certificate, 40, 80);
CEF_OFFSET(cef_request_handler_t, on_render_view_ready, 44, 88);
CEF_OFFSET(cef_request_handler_t, on_render_process_unresponsive, 48, 96);
CEF_OFFSET(cef_request_handler_t, on_render_process_responsive, 52, 104);
CEF_OFFSET(cef_request_handler_t, on_render_process_terminated, 56, 112);
CEF_OFFSET(cef_request_handler_t, on_document_available_in_main_frame, 60, 120);

// Twenty-one slots after base. The names do not exist in the binary, so a call such as
// get_main_frame comes down to reading the pointer at 76 or 152. If the declaration is off by one
// slot, the call still compiles and runs a different function, which is why every slot has its own
// row.
CEF_SIZE(cef_browser_t, 104, 208);
CEF_OFFSET(cef_browser_t, base, 0, 0);
CEF_OFFSET(cef_browser_t, is_valid, 20, 40);
CEF_OFFSET(cef_browser_t, get_host, 24, 48);
CEF_OFFSET(cef_browser_t, can_go_back, 28, 56);
CEF_OFFSET(cef_browser_t, go_back, 32, 64);
CEF_OFFSET(cef_browser_t, can_go_forward, 36, 72);
CEF_OFFSET(cef_browser_t, go_forward, 40, 80);
CEF_OFFSET(cef_browser_t, is_loading, 44, 88);
CEF_OFFSET(cef_browser_t, reload, 48, 96);
CEF_OFFSET(cef_browser_t, reload_ignore_cache, 52, 104);
CEF_OFFSET(cef_browser_t, stop_load, 56, 112);
CEF_OFFSET(cef_browser_t, get_identifier, 60, 120);
CEF_OFFSET(cef_browser_t, is_same, 64, 128);
CEF_OFFSET(cef_browser_t, is_popup, 68, 136);
CEF_OFFSET(cef_browser_t, has_document, 72, 144);
CEF_OFFSET(cef_browser_t, get_main_frame, 76, 152);
CEF_OFFSET(cef_browser_t, get_focused_frame, 80, 160);
CEF_OFFSET(cef_browser_t, get_frame_by_identifier, 84, 168);
CEF_OFFSET(cef_browser_t, get_frame_by_name, 88, 176);
CEF_OFFSET(cef_browser_t, get_frame_count, 92, 184);
CEF_OFFSET(cef_browser_t, get_frame_identifiers, 96, 192);
CEF_OFFSET(cef_browser_t, get_frame_names, 100, 200);

// The longest table, with 68 slots after base: 20 + 272 = 292 and 40 + 544 = 584. Most of the
// slots matter here for their place alone, since they hold the later ones at the right distance.
CEF_SIZE(cef_browser_host_t, 292, 584);
CEF_OFFSET(cef_browser_host_t, base, 0, 0);
CEF_OFFSET(cef_browser_host_t, get_browser, 20, 40);
CEF_OFFSET(cef_browser_host_t, close_browser, 24, 48);
CEF_OFFSET(cef_browser_host_t, try_close_browser, 28, 56);
CEF_OFFSET(cef_browser_host_t, set_focus, 32, 64);
CEF_OFFSET(cef_browser_host_t, get_window_handle, 36, 72);
CEF_OFFSET(cef_browser_host_t, get_opener_window_handle, 40, 80);
CEF_OFFSET(cef_browser_host_t, has_view, 44, 88);
CEF_OFFSET(cef_browser_host_t, get_client, 48, 96);
CEF_OFFSET(cef_browser_host_t, get_request_context, 52, 104);
CEF_OFFSET(cef_browser_host_t, can_zoom, 56, 112);
CEF_OFFSET(cef_browser_host_t, zoom, 60, 120);
CEF_OFFSET(cef_browser_host_t, get_default_zoom_level, 64, 128);
CEF_OFFSET(cef_browser_host_t, get_zoom_level, 68, 136);
CEF_OFFSET(cef_browser_host_t, set_zoom_level, 72, 144);
CEF_OFFSET(cef_browser_host_t, run_file_dialog, 76, 152);
CEF_OFFSET(cef_browser_host_t, start_download, 80, 160);
CEF_OFFSET(cef_browser_host_t, download_image, 84, 168);
CEF_OFFSET(cef_browser_host_t, print, 88, 176);
CEF_OFFSET(cef_browser_host_t, print_to_pdf, 92, 184);
CEF_OFFSET(cef_browser_host_t, find, 96, 192);
CEF_OFFSET(cef_browser_host_t, stop_finding, 100, 200);
CEF_OFFSET(cef_browser_host_t, show_dev_tools, 104, 208);
CEF_OFFSET(cef_browser_host_t, close_dev_tools, 108, 216);
CEF_OFFSET(cef_browser_host_t, has_dev_tools, 112, 224);
CEF_OFFSET(cef_browser_host_t, send_dev_tools_message, 116, 232);
CEF_OFFSET(cef_browser_host_t, execute_dev_tools_method, 120, 240);
CEF_OFFSET(cef_browser_host_t, add_dev_tools_message_observer, 124, 248);
CEF_OFFSET(cef_browser_host_t, get_navigation_entries, 128, 256);
CEF_OFFSET(cef_browser_host_t, replace_misspelling, 132, 264);
CEF_OFFSET(cef_browser_host_t, add_word_to_dictionary, 136, 272);
CEF_OFFSET(cef_browser_host_t, is_window_rendering_disabled, 140, 280);
CEF_OFFSET(cef_browser_host_t, was_resized, 144, 288);
CEF_OFFSET(cef_browser_host_t, was_hidden, 148, 296);
CEF_OFFSET(cef_browser_host_t, notify_screen_info_changed, 152, 304);
CEF_OFFSET(cef_browser_host_t, invalidate, 156, 312);
CEF_OFFSET(cef_browser_host_t, send_external_begin_frame, 160, 320);
CEF_OFFSET(cef_browser_host_t, send_key_event, 164, 328);
CEF_OFFSET(cef_browser_host_t, send_mouse_click_event, 168, 336);
CEF_OFFSET(cef_browser_host_t, send_mouse_move_event, 172, 344);
CEF_OFFSET(cef_browser_host_t, send_mouse_wheel_event, 176, 352);
CEF_OFFSET(cef_browser_host_t, send_touch_event, 180, 360);
CEF_OFFSET(cef_browser_host_t, send_capture_lost_event, 184, 368);
CEF_OFFSET(cef_browser_host_t, notify_move_or_resize_started, 188, 376);
CEF_OFFSET(cef_browser_host_t, get_windowless_frame_rate, 192, 384);
CEF_OFFSET(cef_browser_host_t, set_windowless_frame_rate, 196, 392);
CEF_OFFSET(cef_browser_host_t, ime_set_composition, 200, 400);
CEF_OFFSET(cef_browser_host_t, ime_commit_text, 204, 408);
CEF_OFFSET(cef_browser_host_t, ime_finish_composing_text, 208, 416);
CEF_OFFSET(cef_browser_host_t, ime_cancel_composition, 212, 424);
CEF_OFFSET(cef_browser_host_t, drag_target_drag_enter, 216, 432);
CEF_OFFSET(cef_browser_host_t, drag_target_drag_over, 220, 440);
CEF_OFFSET(cef_browser_host_t, drag_target_drag_leave, 224, 448);
CEF_OFFSET(cef_browser_host_t, drag_target_drop, 228, 456);
CEF_OFFSET(cef_browser_host_t, drag_source_ended_at, 232, 464);
CEF_OFFSET(cef_browser_host_t, drag_source_system_drag_ended, 236, 472);
// Stands far from get_navigation_entries at 128 and 256, though the two names look related. The
// order is part of the binary interface, so members cannot be regrouped by topic.
CEF_OFFSET(cef_browser_host_t, get_visible_navigation_entry, 240, 480);
CEF_OFFSET(cef_browser_host_t, set_accessibility_state, 244, 488);
CEF_OFFSET(cef_browser_host_t, set_auto_resize_enabled, 248, 496);
CEF_OFFSET(cef_browser_host_t, get_extension, 252, 504);
CEF_OFFSET(cef_browser_host_t, is_background_host, 256, 512);
CEF_OFFSET(cef_browser_host_t, set_audio_muted, 260, 520);
CEF_OFFSET(cef_browser_host_t, is_audio_muted, 264, 528);
CEF_OFFSET(cef_browser_host_t, is_fullscreen, 268, 536);
CEF_OFFSET(cef_browser_host_t, exit_fullscreen, 272, 544);
CEF_OFFSET(cef_browser_host_t, can_execute_chrome_command, 276, 552);
CEF_OFFSET(cef_browser_host_t, execute_chrome_command, 280, 560);
CEF_OFFSET(cef_browser_host_t, is_render_process_unresponsive, 284, 568);
// Last slot: 288 + 4 and 576 + 8 give the sizes checked at the top of this table. Anything
// declared after it would pass the offset rows and fail the size row.
CEF_OFFSET(cef_browser_host_t, get_runtime_style, 288, 576);

// Twenty-five slots after base: 20 + 100 = 120 and 40 + 200 = 240.
CEF_SIZE(cef_frame_t, 120, 240);
CEF_OFFSET(cef_frame_t, base, 0, 0);
CEF_OFFSET(cef_frame_t, is_valid, 20, 40);
CEF_OFFSET(cef_frame_t, undo, 24, 48);
CEF_OFFSET(cef_frame_t, redo, 28, 56);
CEF_OFFSET(cef_frame_t, cut, 32, 64);
CEF_OFFSET(cef_frame_t, copy, 36, 72);
CEF_OFFSET(cef_frame_t, paste, 40, 80);
// The word delete is reserved in C++ and cannot name a member, so the slot is called del. The same
// holds for continue and the cont members of the callback structures.
CEF_OFFSET(cef_frame_t, del, 44, 88);
CEF_OFFSET(cef_frame_t, select_all, 48, 96);
CEF_OFFSET(cef_frame_t, view_source, 52, 104);
CEF_OFFSET(cef_frame_t, get_source, 56, 112);
CEF_OFFSET(cef_frame_t, get_text, 60, 120);
CEF_OFFSET(cef_frame_t, load_request, 64, 128);
CEF_OFFSET(cef_frame_t, load_url, 68, 136);
CEF_OFFSET(cef_frame_t, execute_java_script, 72, 144);
CEF_OFFSET(cef_frame_t, is_main, 76, 152);
CEF_OFFSET(cef_frame_t, is_focused, 80, 160);
CEF_OFFSET(cef_frame_t, get_name, 84, 168);
CEF_OFFSET(cef_frame_t, get_identifier, 88, 176);
CEF_OFFSET(cef_frame_t, get_parent, 92, 184);
CEF_OFFSET(cef_frame_t, get_url, 96, 192);
CEF_OFFSET(cef_frame_t, get_browser, 100, 200);
CEF_OFFSET(cef_frame_t, get_v8context, 104, 208);
CEF_OFFSET(cef_frame_t, visit_dom, 108, 216);
CEF_OFFSET(cef_frame_t, create_urlrequest, 112, 224);
CEF_OFFSET(cef_frame_t, send_process_message, 116, 232);

// Twenty-two slots after base: 20 + 88 = 108 and 40 + 176 = 216. Getters and setters mostly come
// in pairs, but set_referrer precedes get_referrer_url, so the order cannot be guessed from the
// pattern.
CEF_SIZE(cef_request_t, 108, 216);
CEF_OFFSET(cef_request_t, base, 0, 0);
CEF_OFFSET(cef_request_t, is_read_only, 20, 40);
CEF_OFFSET(cef_request_t, get_url, 24, 48);
CEF_OFFSET(cef_request_t, set_url, 28, 56);
CEF_OFFSET(cef_request_t, get_method, 32, 64);
CEF_OFFSET(cef_request_t, set_method, 36, 72);
CEF_OFFSET(cef_request_t, set_referrer, 40, 80);
CEF_OFFSET(cef_request_t, get_referrer_url, 44, 88);
CEF_OFFSET(cef_request_t, get_referrer_policy, 48, 96);
CEF_OFFSET(cef_request_t, get_post_data, 52, 104);
CEF_OFFSET(cef_request_t, set_post_data, 56, 112);
CEF_OFFSET(cef_request_t, get_header_map, 60, 120);
CEF_OFFSET(cef_request_t, set_header_map, 64, 128);
CEF_OFFSET(cef_request_t, get_header_by_name, 68, 136);
CEF_OFFSET(cef_request_t, set_header_by_name, 72, 144);
CEF_OFFSET(cef_request_t, set, 76, 152);
CEF_OFFSET(cef_request_t, get_flags, 80, 160);
CEF_OFFSET(cef_request_t, set_flags, 84, 168);
CEF_OFFSET(cef_request_t, get_first_party_for_cookies, 88, 176);
CEF_OFFSET(cef_request_t, set_first_party_for_cookies, 92, 184);
CEF_OFFSET(cef_request_t, get_resource_type, 96, 192);
CEF_OFFSET(cef_request_t, get_transition_type, 100, 200);
CEF_OFFSET(cef_request_t, get_identifier, 104, 208);

CEF_SIZE(cef_auth_callback_t, 28, 56);
CEF_OFFSET(cef_auth_callback_t, base, 0, 0);
CEF_OFFSET(cef_auth_callback_t, cont, 20, 40);
CEF_OFFSET(cef_auth_callback_t, cancel, 24, 48);

// Has the same slot names at the same offsets as cef_auth_callback_t. Layout cannot tell the two
// apart, so a pointer cast from one to the other would not be caught by these rows; just the
// declared types keep them separate.
CEF_SIZE(cef_callback_t, 28, 56);
CEF_OFFSET(cef_callback_t, base, 0, 0);
CEF_OFFSET(cef_callback_t, cont, 20, 40);
CEF_OFFSET(cef_callback_t, cancel, 24, 48);

CEF_SIZE(cef_sslinfo_t, 28, 56);
CEF_OFFSET(cef_sslinfo_t, base, 0, 0);
CEF_OFFSET(cef_sslinfo_t, get_cert_status, 20, 40);
CEF_OFFSET(cef_sslinfo_t, get_x509certificate, 24, 48);

// Five slots after base, 40 and 80 bytes in all. The same two numbers come back as the start of
// the first own slot in cef_request_context_t.
CEF_SIZE(cef_preference_manager_t, 40, 80);
CEF_OFFSET(cef_preference_manager_t, base, 0, 0);
CEF_OFFSET(cef_preference_manager_t, has_preference, 20, 40);
CEF_OFFSET(cef_preference_manager_t, get_preference, 24, 48);
CEF_OFFSET(cef_preference_manager_t, get_all_preferences, 28, 56);
CEF_OFFSET(cef_preference_manager_t, can_set_preference, 32, 64);
CEF_OFFSET(cef_preference_manager_t, set_preference, 36, 72);

CEF_SIZE(cef_request_context_t, 144, 288);
// Wider than the base of the other structures: it fills 40 and 80 bytes, the size of a
// cef_preference_manager_t, which is what CEF puts here. The reference counting part is then one
// level deeper, still at offset 0.
CEF_OFFSET(cef_request_context_t, base, 0, 0);
// Slots count from 40 and 80 here, not from 20 and 40. The 26 slots give 40 + 104 = 144 and 80 +
// 208 = 288. With the plain reference counted base this slot would land at 20 on 32-bit, and each
// row from here down would fail.
CEF_OFFSET(cef_request_context_t, is_same, 40, 80);
CEF_OFFSET(cef_request_context_t, is_sharing_with, 44, 88);
CEF_OFFSET(cef_request_context_t, is_global, 48, 96);
CEF_OFFSET(cef_request_context_t, get_handler, 52, 104);
CEF_OFFSET(cef_request_context_t, get_cache_path, 56, 112);
CEF_OFFSET(cef_request_context_t, get_cookie_manager, 60, 120);
CEF_OFFSET(cef_request_context_t, register_scheme_handler_factory, 64, 128);
CEF_OFFSET(cef_request_context_t, clear_scheme_handler_factories, 68, 136);
CEF_OFFSET(cef_request_context_t, clear_certificate_exceptions, 72, 144);
CEF_OFFSET(cef_request_context_t, clear_http_auth_credentials, 76, 152);
CEF_OFFSET(cef_request_context_t, close_all_connections, 80, 160);
CEF_OFFSET(cef_request_context_t, resolve_host, 84, 168);
CEF_OFFSET(cef_request_context_t, load_extension, 88, 176);
CEF_OFFSET(cef_request_context_t, did_load_extension, 92, 184);
CEF_OFFSET(cef_request_context_t, has_extension, 96, 192);
CEF_OFFSET(cef_request_context_t, get_extensions, 100, 200);
CEF_OFFSET(cef_request_context_t, get_extension, 104, 208);
CEF_OFFSET(cef_request_context_t, get_media_router, 108, 216);
CEF_OFFSET(cef_request_context_t, get_website_setting, 112, 224);
CEF_OFFSET(cef_request_context_t, set_website_setting, 116, 232);
CEF_OFFSET(cef_request_context_t, get_content_setting, 120, 240);
CEF_OFFSET(cef_request_context_t, set_content_setting, 124, 248);
CEF_OFFSET(cef_request_context_t, set_chrome_color_scheme, 128, 256);
CEF_OFFSET(cef_request_context_t, get_chrome_color_scheme_mode, 132, 264);
CEF_OFFSET(cef_request_context_t, get_chrome_color_scheme_color, 136, 272);
CEF_OFFSET(cef_request_context_t, get_chrome_color_scheme_variant, 140, 280);

// Downloads.
CEF_SIZE(cef_download_handler_t, 32, 64);
// Three slots after base: 20 + 12 = 32 and 40 + 24 = 64.
CEF_OFFSET(cef_download_handler_t, base, 0, 0);
CEF_OFFSET(cef_download_handler_t, can_download, 20, 40);
CEF_OFFSET(cef_download_handler_t, on_before_download, 24, 48);
CEF_OFFSET(cef_download_handler_t, on_download_updated, 28, 56);

CEF_SIZE(cef_before_download_callback_t, 24, 48);
CEF_OFFSET(cef_before_download_callback_t, base, 0, 0);
CEF_OFFSET(cef_before_download_callback_t, cont, 20, 40);

CEF_SIZE(cef_download_item_callback_t, 32, 64);
CEF_OFFSET(cef_download_item_callback_t, base, 0, 0);
// Here cancel is the first slot, at 20 and 40. In cef_callback_t it is the second, at 24 and 48,
// which in this structure is pause.
CEF_OFFSET(cef_download_item_callback_t, cancel, 20, 40);
CEF_OFFSET(cef_download_item_callback_t, pause, 24, 48);
CEF_OFFSET(cef_download_item_callback_t, resume, 28, 56);

CEF_SIZE(cef_download_item_t, 96, 192);
CEF_OFFSET(cef_download_item_t, base, 0, 0);
CEF_OFFSET(cef_download_item_t, is_valid, 20, 40);
CEF_OFFSET(cef_download_item_t, is_in_progress, 24, 48);
CEF_OFFSET(cef_download_item_t, is_complete, 28, 56);
CEF_OFFSET(cef_download_item_t, is_canceled, 32, 64);
CEF_OFFSET(cef_download_item_t, is_interrupted, 36, 72);
CEF_OFFSET(cef_download_item_t, get_interrupt_reason, 40, 80);
CEF_OFFSET(cef_download_item_t, get_current_speed, 44, 88);
CEF_OFFSET(cef_download_item_t, get_percent_complete, 48, 96);
// The rows measure the stored function pointers, not what the functions return. A slot stays 4 or
// 8 bytes wide even when its function returns a 64-bit count or a time structure, so a wrong
// return type is not something an offset can reveal.
CEF_OFFSET(cef_download_item_t, get_total_bytes, 52, 104);
CEF_OFFSET(cef_download_item_t, get_received_bytes, 56, 112);
CEF_OFFSET(cef_download_item_t, get_start_time, 60, 120);
CEF_OFFSET(cef_download_item_t, get_end_time, 64, 128);
CEF_OFFSET(cef_download_item_t, get_full_path, 68, 136);
CEF_OFFSET(cef_download_item_t, get_id, 72, 144);
CEF_OFFSET(cef_download_item_t, get_url, 76, 152);
CEF_OFFSET(cef_download_item_t, get_original_url, 80, 160);
CEF_OFFSET(cef_download_item_t, get_suggested_file_name, 84, 168);
CEF_OFFSET(cef_download_item_t, get_content_disposition, 88, 176);
CEF_OFFSET(cef_download_item_t, get_mime_type, 92, 184);

#if !defined(_WIN64)
// Members are __stdcall, exports and the string dtor __cdecl.
template <class T> struct IsStdcall : std::false_type {};
// Matches a pointer to a __stdcall function with any result and any fixed argument list, so the
// trait judges the convention and nothing else about the signature. On 32-bit x86 the convention
// is part of the type, which is what makes the match possible. On 64-bit Windows the compiler
// ignores both keywords and every such pointer would match, so the checks would prove nothing
// there.
template <class R, class... A> struct IsStdcall<R(__stdcall*)(A...)> : std::true_type {};
// The fallback answers false, so anything that is not a matching function pointer, such as a data
// member or a bare function type, fails the check instead of slipping through.
template <class T> struct IsCdecl : std::false_type {};
// A given pointer type can match this specialization or the __stdcall one, not both. That makes a
// wrong convention visible as false, whatever default the compiler was told to use for functions
// without a keyword.
template <class R, class... A> struct IsCdecl<R(__cdecl*)(A...)> : std::true_type {};

// The convention needs its own check because a function pointer is 4 bytes either way and the
// layout rows cannot see it. With __stdcall the called function removes its arguments from the
// stack, with __cdecl the caller does. If the two sides disagree on a call with one pointer
// argument, the stack pointer ends up 4 bytes off. Naming type::member inside decltype needs no
// object, as the expression is not evaluated.
#define CEF_STDCALL(type, member) \
  static_assert(IsStdcall<decltype(type::member)>::value, #type "." #member " is __stdcall")
// The & turns the function into a pointer type, which is the form the trait matches; without it
// the fallback would answer false. The operand of decltype is not evaluated, so the row creates no
// reference to the export and asks nothing of the linker.
#define CEF_CDECL(function) static_assert(IsCdecl<decltype(&function)>::value, #function " is __cdecl")

// Written out by hand because CEF_STDCALL would demand the opposite: this member is a function
// pointer inside a structure, yet it follows the convention of the exports. A function stored here
// to free str must be declared __cdecl.
static_assert(IsCdecl<decltype(cef_string_utf16_t::dtor)>::value, "cef_string_utf16_t.dtor is __cdecl");

// The four reference counting slots are checked once and hold for each structure that embeds this
// base. The size field has no row, being no function pointer. From here on the types are named
// with a leading underscore, whereas the layout rows leave it out, so the header has to provide
// both names.
CEF_STDCALL(_cef_base_ref_counted_t, add_ref);
CEF_STDCALL(_cef_base_ref_counted_t, release);
CEF_STDCALL(_cef_base_ref_counted_t, has_one_ref);
CEF_STDCALL(_cef_base_ref_counted_t, has_at_least_one_ref);
// The base members have no rows in this list: they are structures, and the trait would answer
// false for them. A slot added to a structure needs a row here as well as one in the layout table,
// since nothing goes through the members by itself.
CEF_STDCALL(_cef_app_t, on_before_command_line_processing);
CEF_STDCALL(_cef_app_t, on_register_custom_schemes);
CEF_STDCALL(_cef_app_t, get_resource_bundle_handler);
CEF_STDCALL(_cef_app_t, get_browser_process_handler);
CEF_STDCALL(_cef_app_t, get_render_process_handler);
CEF_STDCALL(_cef_browser_process_handler_t, on_register_custom_preferences);
CEF_STDCALL(_cef_browser_process_handler_t, on_context_initialized);
CEF_STDCALL(_cef_browser_process_handler_t, on_before_child_process_launch);
CEF_STDCALL(_cef_browser_process_handler_t, on_already_running_app_relaunch);
CEF_STDCALL(_cef_browser_process_handler_t, on_schedule_message_pump_work);
CEF_STDCALL(_cef_browser_process_handler_t, get_default_client);
CEF_STDCALL(_cef_browser_process_handler_t, get_default_request_context_handler);
CEF_STDCALL(_cef_command_line_t, is_valid);
CEF_STDCALL(_cef_command_line_t, is_read_only);
CEF_STDCALL(_cef_command_line_t, copy);
CEF_STDCALL(_cef_command_line_t, init_from_argv);
CEF_STDCALL(_cef_command_line_t, init_from_string);
CEF_STDCALL(_cef_command_line_t, reset);
CEF_STDCALL(_cef_command_line_t, get_argv);
CEF_STDCALL(_cef_command_line_t, get_command_line_string);
CEF_STDCALL(_cef_command_line_t, get_program);
CEF_STDCALL(_cef_command_line_t, set_program);
CEF_STDCALL(_cef_command_line_t, has_switches);
CEF_STDCALL(_cef_command_line_t, has_switch);
CEF_STDCALL(_cef_command_line_t, get_switch_value);
CEF_STDCALL(_cef_command_line_t, get_switches);
CEF_STDCALL(_cef_command_line_t, append_switch);
CEF_STDCALL(_cef_command_line_t, append_switch_with_value);
CEF_STDCALL(_cef_command_line_t, has_arguments);
CEF_STDCALL(_cef_command_line_t, get_arguments);
CEF_STDCALL(_cef_command_line_t, append_argument);
CEF_STDCALL(_cef_command_line_t, prepend_wrapper);
CEF_STDCALL(_cef_task_t, execute);
// These getters are called from the runtime's side into functions the program supplies, so the
// program's own functions must be __stdcall too. Assigning one with another convention to a slot
// checked here is a type error on 32-bit.
CEF_STDCALL(_cef_client_t, get_audio_handler);
CEF_STDCALL(_cef_client_t, get_command_handler);
CEF_STDCALL(_cef_client_t, get_context_menu_handler);
CEF_STDCALL(_cef_client_t, get_dialog_handler);
CEF_STDCALL(_cef_client_t, get_display_handler);
CEF_STDCALL(_cef_client_t, get_download_handler);
CEF_STDCALL(_cef_client_t, get_drag_handler);
CEF_STDCALL(_cef_client_t, get_find_handler);
CEF_STDCALL(_cef_client_t, get_focus_handler);
CEF_STDCALL(_cef_client_t, get_frame_handler);
CEF_STDCALL(_cef_client_t, get_permission_handler);
CEF_STDCALL(_cef_client_t, get_jsdialog_handler);
CEF_STDCALL(_cef_client_t, get_keyboard_handler);
CEF_STDCALL(_cef_client_t, get_life_span_handler);
CEF_STDCALL(_cef_client_t, get_load_handler);
CEF_STDCALL(_cef_client_t, get_print_handler);
CEF_STDCALL(_cef_client_t, get_render_handler);
CEF_STDCALL(_cef_client_t, get_request_handler);
CEF_STDCALL(_cef_client_t, on_process_message_received);
CEF_STDCALL(_cef_life_span_handler_t, on_before_popup);
CEF_STDCALL(_cef_life_span_handler_t, on_before_dev_tools_popup);
CEF_STDCALL(_cef_life_span_handler_t, on_after_created);
CEF_STDCALL(_cef_life_span_handler_t, do_close);
CEF_STDCALL(_cef_life_span_handler_t, on_before_close);
CEF_STDCALL(_cef_request_handler_t, on_before_browse);
CEF_STDCALL(_cef_request_handler_t, on_open_urlfrom_tab);
CEF_STDCALL(_cef_request_handler_t, get_resource_request_handler);
CEF_STDCALL(_cef_request_handler_t, get_auth_credentials);
CEF_STDCALL(_cef_request_handler_t, on_certificate_error);
CEF_STDCALL(_cef_request_handler_t, on_select_client_certificate);
CEF_STDCALL(_cef_request_handler_t, on_render_view_ready);
CEF_STDCALL(_cef_request_handler_t, on_render_process_unresponsive);
CEF_STDCALL(_cef_request_handler_t, on_render_process_responsive);
CEF_STDCALL(_cef_request_handler_t, on_render_process_terminated);
CEF_STDCALL(_cef_request_handler_t, on_document_available_in_main_frame);
CEF_STDCALL(_cef_browser_t, is_valid);
CEF_STDCALL(_cef_browser_t, get_host);
CEF_STDCALL(_cef_browser_t, can_go_back);
CEF_STDCALL(_cef_browser_t, go_back);
CEF_STDCALL(_cef_browser_t, can_go_forward);
CEF_STDCALL(_cef_browser_t, go_forward);
CEF_STDCALL(_cef_browser_t, is_loading);
CEF_STDCALL(_cef_browser_t, reload);
CEF_STDCALL(_cef_browser_t, reload_ignore_cache);
CEF_STDCALL(_cef_browser_t, stop_load);
CEF_STDCALL(_cef_browser_t, get_identifier);
CEF_STDCALL(_cef_browser_t, is_same);
CEF_STDCALL(_cef_browser_t, is_popup);
CEF_STDCALL(_cef_browser_t, has_document);
CEF_STDCALL(_cef_browser_t, get_main_frame);
CEF_STDCALL(_cef_browser_t, get_focused_frame);
CEF_STDCALL(_cef_browser_t, get_frame_by_identifier);
CEF_STDCALL(_cef_browser_t, get_frame_by_name);
CEF_STDCALL(_cef_browser_t, get_frame_count);
CEF_STDCALL(_cef_browser_t, get_frame_identifiers);
CEF_STDCALL(_cef_browser_t, get_frame_names);
// One row for each of the 68 slots, in the order of the layout table, so the two lists can be
// compared side by side when a slot is added.
CEF_STDCALL(_cef_browser_host_t, get_browser);
CEF_STDCALL(_cef_browser_host_t, close_browser);
CEF_STDCALL(_cef_browser_host_t, try_close_browser);
CEF_STDCALL(_cef_browser_host_t, set_focus);
CEF_STDCALL(_cef_browser_host_t, get_window_handle);
CEF_STDCALL(_cef_browser_host_t, get_opener_window_handle);
CEF_STDCALL(_cef_browser_host_t, has_view);
CEF_STDCALL(_cef_browser_host_t, get_client);
CEF_STDCALL(_cef_browser_host_t, get_request_context);
CEF_STDCALL(_cef_browser_host_t, can_zoom);
CEF_STDCALL(_cef_browser_host_t, zoom);
CEF_STDCALL(_cef_browser_host_t, get_default_zoom_level);
CEF_STDCALL(_cef_browser_host_t, get_zoom_level);
CEF_STDCALL(_cef_browser_host_t, set_zoom_level);
CEF_STDCALL(_cef_browser_host_t, run_file_dialog);
CEF_STDCALL(_cef_browser_host_t, start_download);
CEF_STDCALL(_cef_browser_host_t, download_image);
CEF_STDCALL(_cef_browser_host_t, print);
CEF_STDCALL(_cef_browser_host_t, print_to_pdf);
CEF_STDCALL(_cef_browser_host_t, find);
CEF_STDCALL(_cef_browser_host_t, stop_finding);
CEF_STDCALL(_cef_browser_host_t, show_dev_tools);
CEF_STDCALL(_cef_browser_host_t, close_dev_tools);
CEF_STDCALL(_cef_browser_host_t, has_dev_tools);
CEF_STDCALL(_cef_browser_host_t, send_dev_tools_message);
CEF_STDCALL(_cef_browser_host_t, execute_dev_tools_method);
CEF_STDCALL(_cef_browser_host_t, add_dev_tools_message_observer);
CEF_STDCALL(_cef_browser_host_t, get_navigation_entries);
CEF_STDCALL(_cef_browser_host_t, replace_misspelling);
CEF_STDCALL(_cef_browser_host_t, add_word_to_dictionary);
CEF_STDCALL(_cef_browser_host_t, is_window_rendering_disabled);
CEF_STDCALL(_cef_browser_host_t, was_resized);
CEF_STDCALL(_cef_browser_host_t, was_hidden);
CEF_STDCALL(_cef_browser_host_t, notify_screen_info_changed);
CEF_STDCALL(_cef_browser_host_t, invalidate);
CEF_STDCALL(_cef_browser_host_t, send_external_begin_frame);
CEF_STDCALL(_cef_browser_host_t, send_key_event);
CEF_STDCALL(_cef_browser_host_t, send_mouse_click_event);
CEF_STDCALL(_cef_browser_host_t, send_mouse_move_event);
CEF_STDCALL(_cef_browser_host_t, send_mouse_wheel_event);
CEF_STDCALL(_cef_browser_host_t, send_touch_event);
CEF_STDCALL(_cef_browser_host_t, send_capture_lost_event);
CEF_STDCALL(_cef_browser_host_t, notify_move_or_resize_started);
CEF_STDCALL(_cef_browser_host_t, get_windowless_frame_rate);
CEF_STDCALL(_cef_browser_host_t, set_windowless_frame_rate);
CEF_STDCALL(_cef_browser_host_t, ime_set_composition);
CEF_STDCALL(_cef_browser_host_t, ime_commit_text);
CEF_STDCALL(_cef_browser_host_t, ime_finish_composing_text);
CEF_STDCALL(_cef_browser_host_t, ime_cancel_composition);
CEF_STDCALL(_cef_browser_host_t, drag_target_drag_enter);
CEF_STDCALL(_cef_browser_host_t, drag_target_drag_over);
CEF_STDCALL(_cef_browser_host_t, drag_target_drag_leave);
CEF_STDCALL(_cef_browser_host_t, drag_target_drop);
CEF_STDCALL(_cef_browser_host_t, drag_source_ended_at);
CEF_STDCALL(_cef_browser_host_t, drag_source_system_drag_ended);
CEF_STDCALL(_cef_browser_host_t, get_visible_navigation_entry);
CEF_STDCALL(_cef_browser_host_t, set_accessibility_state);
CEF_STDCALL(_cef_browser_host_t, set_auto_resize_enabled);
CEF_STDCALL(_cef_browser_host_t, get_extension);
CEF_STDCALL(_cef_browser_host_t, is_background_host);
CEF_STDCALL(_cef_browser_host_t, set_audio_muted);
CEF_STDCALL(_cef_browser_host_t, is_audio_muted);
CEF_STDCALL(_cef_browser_host_t, is_fullscreen);
CEF_STDCALL(_cef_browser_host_t, exit_fullscreen);
CEF_STDCALL(_cef_browser_host_t, can_execute_chrome_command);
CEF_STDCALL(_cef_browser_host_t, execute_chrome_command);
CEF_STDCALL(_cef_browser_host_t, is_render_process_unresponsive);
CEF_STDCALL(_cef_browser_host_t, get_runtime_style);
CEF_STDCALL(_cef_frame_t, is_valid);
CEF_STDCALL(_cef_frame_t, undo);
CEF_STDCALL(_cef_frame_t, redo);
CEF_STDCALL(_cef_frame_t, cut);
CEF_STDCALL(_cef_frame_t, copy);
CEF_STDCALL(_cef_frame_t, paste);
CEF_STDCALL(_cef_frame_t, del);
CEF_STDCALL(_cef_frame_t, select_all);
CEF_STDCALL(_cef_frame_t, view_source);
CEF_STDCALL(_cef_frame_t, get_source);
CEF_STDCALL(_cef_frame_t, get_text);
CEF_STDCALL(_cef_frame_t, load_request);
CEF_STDCALL(_cef_frame_t, load_url);
CEF_STDCALL(_cef_frame_t, execute_java_script);
CEF_STDCALL(_cef_frame_t, is_main);
CEF_STDCALL(_cef_frame_t, is_focused);
CEF_STDCALL(_cef_frame_t, get_name);
CEF_STDCALL(_cef_frame_t, get_identifier);
CEF_STDCALL(_cef_frame_t, get_parent);
CEF_STDCALL(_cef_frame_t, get_url);
CEF_STDCALL(_cef_frame_t, get_browser);
CEF_STDCALL(_cef_frame_t, get_v8context);
CEF_STDCALL(_cef_frame_t, visit_dom);
CEF_STDCALL(_cef_frame_t, create_urlrequest);
CEF_STDCALL(_cef_frame_t, send_process_message);
CEF_STDCALL(_cef_request_t, is_read_only);
CEF_STDCALL(_cef_request_t, get_url);
CEF_STDCALL(_cef_request_t, set_url);
CEF_STDCALL(_cef_request_t, get_method);
CEF_STDCALL(_cef_request_t, set_method);
CEF_STDCALL(_cef_request_t, set_referrer);
CEF_STDCALL(_cef_request_t, get_referrer_url);
CEF_STDCALL(_cef_request_t, get_referrer_policy);
CEF_STDCALL(_cef_request_t, get_post_data);
CEF_STDCALL(_cef_request_t, set_post_data);
CEF_STDCALL(_cef_request_t, get_header_map);
CEF_STDCALL(_cef_request_t, set_header_map);
CEF_STDCALL(_cef_request_t, get_header_by_name);
CEF_STDCALL(_cef_request_t, set_header_by_name);
CEF_STDCALL(_cef_request_t, set);
CEF_STDCALL(_cef_request_t, get_flags);
CEF_STDCALL(_cef_request_t, set_flags);
CEF_STDCALL(_cef_request_t, get_first_party_for_cookies);
CEF_STDCALL(_cef_request_t, set_first_party_for_cookies);
CEF_STDCALL(_cef_request_t, get_resource_type);
CEF_STDCALL(_cef_request_t, get_transition_type);
CEF_STDCALL(_cef_request_t, get_identifier);
CEF_STDCALL(_cef_auth_callback_t, cont);
CEF_STDCALL(_cef_auth_callback_t, cancel);
CEF_STDCALL(_cef_callback_t, cont);
CEF_STDCALL(_cef_callback_t, cancel);
CEF_STDCALL(_cef_sslinfo_t, get_cert_status);
CEF_STDCALL(_cef_sslinfo_t, get_x509certificate);
CEF_STDCALL(_cef_preference_manager_t, has_preference);
CEF_STDCALL(_cef_preference_manager_t, get_preference);
CEF_STDCALL(_cef_preference_manager_t, get_all_preferences);
CEF_STDCALL(_cef_preference_manager_t, can_set_preference);
CEF_STDCALL(_cef_preference_manager_t, set_preference);
// Just the structure's own slots are listed. Those that reach it through base are covered by the
// rows for _cef_preference_manager_t and _cef_base_ref_counted_t.
CEF_STDCALL(_cef_request_context_t, is_same);
CEF_STDCALL(_cef_request_context_t, is_sharing_with);
CEF_STDCALL(_cef_request_context_t, is_global);
CEF_STDCALL(_cef_request_context_t, get_handler);
CEF_STDCALL(_cef_request_context_t, get_cache_path);
CEF_STDCALL(_cef_request_context_t, get_cookie_manager);
CEF_STDCALL(_cef_request_context_t, register_scheme_handler_factory);
CEF_STDCALL(_cef_request_context_t, clear_scheme_handler_factories);
CEF_STDCALL(_cef_request_context_t, clear_certificate_exceptions);
CEF_STDCALL(_cef_request_context_t, clear_http_auth_credentials);
CEF_STDCALL(_cef_request_context_t, close_all_connections);
CEF_STDCALL(_cef_request_context_t, resolve_host);
CEF_STDCALL(_cef_request_context_t, load_extension);
CEF_STDCALL(_cef_request_context_t, did_load_extension);
CEF_STDCALL(_cef_request_context_t, has_extension);
CEF_STDCALL(_cef_request_context_t, get_extensions);
CEF_STDCALL(_cef_request_context_t, get_extension);
CEF_STDCALL(_cef_request_context_t, get_media_router);
CEF_STDCALL(_cef_request_context_t, get_website_setting);
CEF_STDCALL(_cef_request_context_t, set_website_setting);
CEF_STDCALL(_cef_request_context_t, get_content_setting);
CEF_STDCALL(_cef_request_context_t, set_content_setting);
CEF_STDCALL(_cef_request_context_t, set_chrome_color_scheme);
CEF_STDCALL(_cef_request_context_t, get_chrome_color_scheme_mode);
CEF_STDCALL(_cef_request_context_t, get_chrome_color_scheme_color);
CEF_STDCALL(_cef_request_context_t, get_chrome_color_scheme_variant);
// Downloads.
CEF_STDCALL(_cef_download_handler_t, can_download);
CEF_STDCALL(_cef_download_handler_t, on_before_download);
CEF_STDCALL(_cef_download_handler_t, on_download_updated);
CEF_STDCALL(_cef_before_download_callback_t, cont);
CEF_STDCALL(_cef_download_item_callback_t, cancel);
CEF_STDCALL(_cef_download_item_callback_t, pause);
CEF_STDCALL(_cef_download_item_callback_t, resume);
CEF_STDCALL(_cef_download_item_t, is_valid);
CEF_STDCALL(_cef_download_item_t, is_in_progress);
CEF_STDCALL(_cef_download_item_t, is_complete);
CEF_STDCALL(_cef_download_item_t, is_canceled);
CEF_STDCALL(_cef_download_item_t, is_interrupted);
CEF_STDCALL(_cef_download_item_t, get_interrupt_reason);
CEF_STDCALL(_cef_download_item_t, get_current_speed);
CEF_STDCALL(_cef_download_item_t, get_percent_complete);
CEF_STDCALL(_cef_download_item_t, get_total_bytes);
CEF_STDCALL(_cef_download_item_t, get_received_bytes);
CEF_STDCALL(_cef_download_item_t, get_start_time);
CEF_STDCALL(_cef_download_item_t, get_end_time);
CEF_STDCALL(_cef_download_item_t, get_full_path);
CEF_STDCALL(_cef_download_item_t, get_id);
CEF_STDCALL(_cef_download_item_t, get_url);
CEF_STDCALL(_cef_download_item_t, get_original_url);
CEF_STDCALL(_cef_download_item_t, get_suggested_file_name);
CEF_STDCALL(_cef_download_item_t, get_content_disposition);
CEF_STDCALL(_cef_download_item_t, get_mime_type);
// From here on the rows take functions instead of members. Each export the program relies on needs
// a row of its own, as one that is declared in the header but not named here is not checked.
CEF_CDECL(cef_api_hash);
CEF_CDECL(cef_version_info);
CEF_CDECL(cef_execute_process);
CEF_CDECL(cef_initialize);
CEF_CDECL(cef_shutdown);
CEF_CDECL(cef_post_task);
CEF_CDECL(cef_currently_on);
CEF_CDECL(cef_browser_host_create_browser);
CEF_CDECL(cef_request_context_get_global_context);
// The string functions are exports like the others and use __cdecl, the same convention as the
// dtor member of the structure they work on.
CEF_CDECL(cef_string_utf16_set);
CEF_CDECL(cef_string_utf16_clear);
CEF_CDECL(cef_string_userfree_utf16_alloc);
CEF_CDECL(cef_string_userfree_utf16_free);
#endif

}  // namespace

// ---- keys ------------------------------------------------------------------

namespace {

// The macros are still defined here because the preprocessor knows no namespaces. The width of
// this enum matters twice: it is the first member of cef_key_event_t, and modifiers can be at
// offset 4 just because it takes 4 bytes.
CEF_SIZE(cef_key_event_type_t, 4, 4);
CEF_SIZE(cef_event_flags_t, 4, 4);
// Layout checks cannot see the meaning of a number. An enumerator inserted or reordered in the
// header would keep the size at 4 while a key press was read as another kind of event, so the
// values themselves are held.
static_assert(KEYEVENT_RAWKEYDOWN == 0 && KEYEVENT_KEYDOWN == 1 && KEYEVENT_KEYUP == 2 && KEYEVENT_CHAR == 3,
              "cef_key_event_type_t values");
// These are single bits, 1 << 1, 1 << 2 and 1 << 3, and are combined in one number: Shift with
// Control gives 2 + 4 = 6. Test them with & and not by comparing the whole number.
static_assert(EVENTFLAG_SHIFT_DOWN == 2 && EVENTFLAG_CONTROL_DOWN == 4 && EVENTFLAG_ALT_DOWN == 8,
              "cef_event_flags_t values");
// Bits 9, 10, 11 and 13. Because they can be set together with the modifier keys, a held left
// Control key may arrive as 4 + 1024 + 8192 = 9220. A shortcut test that compares modifiers with 4
// would miss it, so mask out these bits first.
static_assert(EVENTFLAG_IS_KEY_PAD == 512 && EVENTFLAG_IS_LEFT == 1024 && EVENTFLAG_IS_RIGHT == 2048 &&
                  EVENTFLAG_IS_REPEAT == 8192,
              "cef_event_flags_t values the runtime sets beside the modifier keys");

// Starts with type and has no size field. No member is as wide as a pointer, so the columns are
// equal and there is no padding in either build.
CEF_SIZE(cef_key_event_t, 28, 28);
CEF_OFFSET(cef_key_event_t, type, 0, 0);
CEF_OFFSET(cef_key_event_t, modifiers, 4, 4);
CEF_OFFSET(cef_key_event_t, windows_key_code, 8, 8);
CEF_OFFSET(cef_key_event_t, native_key_code, 12, 12);
CEF_OFFSET(cef_key_event_t, is_system_key, 16, 16);
// The two characters are 2 bytes each, UTF-16 units that share one 4-byte stretch: 20, 22, then
// the next member at 24. If both were declared 4 bytes wide, unmodified_character would move to 24
// and focus_on_editable_field to 28.
CEF_OFFSET(cef_key_event_t, character, 20, 20);
CEF_OFFSET(cef_key_event_t, unmodified_character, 22, 22);
CEF_OFFSET(cef_key_event_t, focus_on_editable_field, 24, 24);

// Follows the pattern of the other handlers, with two slots after base: 20 + 8 = 28 and 40 + 16 =
// 56. The 32-bit size happens to equal that of cef_key_event_t, but the two have nothing in
// common.
CEF_SIZE(cef_keyboard_handler_t, 28, 56);
CEF_OFFSET(cef_keyboard_handler_t, base, 0, 0);
CEF_OFFSET(cef_keyboard_handler_t, on_pre_key_event, 20, 40);
CEF_OFFSET(cef_keyboard_handler_t, on_key_event, 24, 48);

#if !defined(_WIN64)
// CEF_STDCALL and its trait exist in the 32-bit build alone, so these rows need the same condition
// around them. The trait is found although it was declared in an earlier block, because all
// unnamed namespaces at this level of one source file are the same namespace.
CEF_STDCALL(_cef_keyboard_handler_t, on_pre_key_event);
CEF_STDCALL(_cef_keyboard_handler_t, on_key_event);
#endif

}  // namespace
