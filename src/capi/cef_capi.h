// The C interface of the browser runtime, libcef.dll 127.3.2 for Windows, as
// this program and the stand-in runtime use it. Written from the interface's
// facts: every structure that crosses the boundary is declared whole, member
// by member, so that its layout is the runtime's own; cef_capi_check.cpp holds
// every size and offset to those facts in both builds.
//
// Rules the code on both sides follows:
// - On 32-bit Windows every function pointer inside a structure is __stdcall
//   (CEF_CALLBACK); the exported functions are __cdecl (CEF_EXPORT).
// - Every object begins with cef_base_ref_counted_t. Whoever implements an
//   object counts its references (atomically, from 1) and frees it when release
//   brings the count to 0. An object passed as an argument carries a reference
//   for the callee; one returned by a function carries one for the caller;
//   self carries none.
// - The runtime skips a NULL member and takes its own default.
// - Strings handed to the runtime are copied during the call; strings handed
//   to a callback live for the call; a cef_string_userfree_t belongs to the
//   caller, who frees it with cef_string_userfree_utf16_free.
#pragma once

#include <windows.h>

#include <limits.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN64)
#define CEF_CALLBACK
#define CEF_EXPORT
#else
// Under __stdcall the callee clears the arguments from the stack, under __cdecl the caller does. A
// 32-bit handler declared without this macro would leave the stack off by the size of its
// arguments, 8 bytes for two pointers. On 64-bit Windows the default convention serves both sides,
// so both macros are empty there.
#define CEF_CALLBACK __stdcall
// A __cdecl export keeps its plain name, so GetProcAddress finds "cef_get_exit_code" as written; a
// __stdcall export would by default carry a decorated name that includes the byte count of its
// arguments.
#define CEF_EXPORT __cdecl
#endif

// ---- plain types -----------------------------------------------------------

typedef HWND cef_window_handle_t;
// Alpha, red, green and blue from the top byte down: 0xFFFF0000 is opaque red. A zero has alpha 0,
// fully transparent, and is not black.
typedef uint32_t cef_color_t;

// Names just the thread that OnUiThread asks about through cef_currently_on. The runtime has other
// threads with numbers of their own; to post to one of them, add its value here exactly as the
// runtime numbers it.
typedef enum {
  TID_UI = 0,
  CEF_THREAD_ID_LAST_ = INT_MAX,  // int-sized, every value valid
} cef_thread_id_t;

typedef enum {
  // Has to be set explicitly: 0 in this field means the runtime's default severity, not silence,
  // so a settings structure that was merely zeroed would still log.
  LOGSEVERITY_DISABLE = 99,
  CEF_LOG_SEVERITY_LAST_ = INT_MAX,  // int-sized, every value valid
} cef_log_severity_t;

typedef enum {
  // Being 0, this is what a zeroed cef_window_info_t asks for.
  CEF_RUNTIME_STYLE_DEFAULT = 0,
  CEF_RUNTIME_STYLE_LAST_ = INT_MAX,  // int-sized, every value valid
} cef_runtime_style_t;

typedef enum {
  // Being 0, it makes a zeroed cef_browser_settings_t leave each of its cef_state_t options to the
  // runtime.
  STATE_DEFAULT = 0,
  CEF_STATE_LAST_ = INT_MAX,  // int-sized, every value valid
} cef_state_t;

// Enumerations whose other values neither side names: int-sized as in the runtime.
typedef enum { CEF_CERT_STATUS_FIRST_ = INT_MIN, CEF_CERT_STATUS_LAST_ = INT_MAX } cef_cert_status_t;
// The two ends stretch the enumeration's range over the whole of int. C++ otherwise derives the
// range from the named values, and converting a number outside it to the enumeration is undefined;
// so a value from the runtime can be kept and passed on although it has no name here.
typedef enum { CEF_COLOR_VARIANT_FIRST_ = INT_MIN, CEF_COLOR_VARIANT_LAST_ = INT_MAX } cef_color_variant_t;
typedef enum { CEF_CONTENT_SETTING_TYPES_FIRST_ = INT_MIN, CEF_CONTENT_SETTING_TYPES_LAST_ = INT_MAX } cef_content_setting_types_t;
typedef enum { CEF_CONTENT_SETTING_VALUES_FIRST_ = INT_MIN, CEF_CONTENT_SETTING_VALUES_LAST_ = INT_MAX } cef_content_setting_values_t;
// A bit mask, so the range must include the top bit: a mask with all 32 bits set reads as -1 when
// taken as an int.
typedef enum { CEF_DRAG_OPERATIONS_MASK_FIRST_ = INT_MIN, CEF_DRAG_OPERATIONS_MASK_LAST_ = INT_MAX } cef_drag_operations_mask_t;
// The runtime's network errors are negative numbers, which an enumeration running from 0 to
// INT_MAX could not hold in C++. The INT_MIN end is what keeps them representable.
typedef enum { CEF_ERRORCODE_FIRST_ = INT_MIN, CEF_ERRORCODE_LAST_ = INT_MAX } cef_errorcode_t;
typedef enum { CEF_FILE_DIALOG_MODE_FIRST_ = INT_MIN, CEF_FILE_DIALOG_MODE_LAST_ = INT_MAX } cef_file_dialog_mode_t;
typedef enum { CEF_LOG_ITEMS_FIRST_ = INT_MIN, CEF_LOG_ITEMS_LAST_ = INT_MAX } cef_log_items_t;
typedef enum { CEF_MOUSE_BUTTON_TYPE_FIRST_ = INT_MIN, CEF_MOUSE_BUTTON_TYPE_LAST_ = INT_MAX } cef_mouse_button_type_t;
typedef enum { CEF_PAINT_ELEMENT_TYPE_FIRST_ = INT_MIN, CEF_PAINT_ELEMENT_TYPE_LAST_ = INT_MAX } cef_paint_element_type_t;
typedef enum { CEF_PROCESS_ID_FIRST_ = INT_MIN, CEF_PROCESS_ID_LAST_ = INT_MAX } cef_process_id_t;
typedef enum { CEF_PREFERENCES_TYPE_FIRST_ = INT_MIN, CEF_PREFERENCES_TYPE_LAST_ = INT_MAX } cef_preferences_type_t;
typedef enum { CEF_REFERRER_POLICY_FIRST_ = INT_MIN, CEF_REFERRER_POLICY_LAST_ = INT_MAX } cef_referrer_policy_t;
typedef enum { CEF_RESOURCE_TYPE_FIRST_ = INT_MIN, CEF_RESOURCE_TYPE_LAST_ = INT_MAX } cef_resource_type_t;
typedef enum { CEF_TERMINATION_STATUS_FIRST_ = INT_MIN, CEF_TERMINATION_STATUS_LAST_ = INT_MAX } cef_termination_status_t;
typedef enum { CEF_TRANSITION_TYPE_FIRST_ = INT_MIN, CEF_TRANSITION_TYPE_LAST_ = INT_MAX } cef_transition_type_t;
typedef enum { CEF_WINDOW_OPEN_DISPOSITION_FIRST_ = INT_MIN, CEF_WINDOW_OPEN_DISPOSITION_LAST_ = INT_MAX } cef_window_open_disposition_t;
typedef enum { CEF_ZOOM_COMMAND_FIRST_ = INT_MIN, CEF_ZOOM_COMMAND_LAST_ = INT_MAX } cef_zoom_command_t;

// Lists and maps of strings: handles owned by the runtime.
typedef struct _cef_string_list* cef_string_list_t;
typedef struct _cef_string_map* cef_string_map_t;
// Request headers travel in this kind of map because a header name may occur more than once; a
// plain map would keep a single value per name.
typedef struct _cef_string_multimap* cef_string_multimap_t;

// Structures the program never looks into: only pointers to them cross.
typedef struct _cef_audio_handler_t cef_audio_handler_t;
typedef struct _cef_command_handler_t cef_command_handler_t;
typedef struct _cef_completion_callback_t cef_completion_callback_t;
typedef struct _cef_composition_underline_t cef_composition_underline_t;
typedef struct _cef_context_menu_handler_t cef_context_menu_handler_t;
typedef struct _cef_cookie_manager_t cef_cookie_manager_t;
typedef struct _cef_dev_tools_message_observer_t cef_dev_tools_message_observer_t;
typedef struct _cef_dialog_handler_t cef_dialog_handler_t;
typedef struct _cef_dictionary_value_t cef_dictionary_value_t;
typedef struct _cef_display_handler_t cef_display_handler_t;
typedef struct _cef_domvisitor_t cef_domvisitor_t;
// Completed further down, in the downloads section; up to there just pointers to it can be used.
typedef struct _cef_download_handler_t cef_download_handler_t;
typedef struct _cef_download_image_callback_t cef_download_image_callback_t;
typedef struct _cef_drag_data_t cef_drag_data_t;
typedef struct _cef_drag_handler_t cef_drag_handler_t;
typedef struct _cef_extension_handler_t cef_extension_handler_t;
typedef struct _cef_extension_t cef_extension_t;
typedef struct _cef_find_handler_t cef_find_handler_t;
typedef struct _cef_focus_handler_t cef_focus_handler_t;
typedef struct _cef_frame_handler_t cef_frame_handler_t;
typedef struct _cef_jsdialog_handler_t cef_jsdialog_handler_t;
// This structure and the keyboard handler are completed in the last section of this header. The
// names must exist here already because cef_browser_host_t and cef_client_t point to them.
typedef struct _cef_key_event_t cef_key_event_t;
typedef struct _cef_keyboard_handler_t cef_keyboard_handler_t;
typedef struct _cef_load_handler_t cef_load_handler_t;
typedef struct _cef_media_router_t cef_media_router_t;
typedef struct _cef_mouse_event_t cef_mouse_event_t;
typedef struct _cef_navigation_entry_t cef_navigation_entry_t;
typedef struct _cef_navigation_entry_visitor_t cef_navigation_entry_visitor_t;
typedef struct _cef_pdf_print_callback_t cef_pdf_print_callback_t;
typedef struct _cef_pdf_print_settings_t cef_pdf_print_settings_t;
typedef struct _cef_permission_handler_t cef_permission_handler_t;
typedef struct _cef_point_t cef_point_t;
typedef struct _cef_post_data_t cef_post_data_t;
typedef struct _cef_preference_registrar_t cef_preference_registrar_t;
typedef struct _cef_print_handler_t cef_print_handler_t;
typedef struct _cef_process_message_t cef_process_message_t;
typedef struct _cef_range_t cef_range_t;
typedef struct _cef_registration_t cef_registration_t;
typedef struct _cef_render_handler_t cef_render_handler_t;
typedef struct _cef_render_process_handler_t cef_render_process_handler_t;
typedef struct _cef_request_context_handler_t cef_request_context_handler_t;
typedef struct _cef_resolve_callback_t cef_resolve_callback_t;
typedef struct _cef_resource_bundle_handler_t cef_resource_bundle_handler_t;
typedef struct _cef_resource_request_handler_t cef_resource_request_handler_t;
typedef struct _cef_run_file_dialog_callback_t cef_run_file_dialog_callback_t;
typedef struct _cef_scheme_handler_factory_t cef_scheme_handler_factory_t;
typedef struct _cef_scheme_registrar_t cef_scheme_registrar_t;
typedef struct _cef_select_client_certificate_callback_t cef_select_client_certificate_callback_t;
typedef struct _cef_size_t cef_size_t;
typedef struct _cef_string_visitor_t cef_string_visitor_t;
typedef struct _cef_touch_event_t cef_touch_event_t;
typedef struct _cef_unresponsive_process_callback_t cef_unresponsive_process_callback_t;
typedef struct _cef_urlrequest_client_t cef_urlrequest_client_t;
typedef struct _cef_urlrequest_t cef_urlrequest_t;
typedef struct _cef_v8context_t cef_v8context_t;
typedef struct _cef_value_t cef_value_t;
typedef struct _cef_x509certificate_t cef_x509certificate_t;

// The structures below refer to each other in circles, for instance a browser returns its host and
// the host returns its browser. Declaring the names first lets each definition use pointers to
// structures that come later.
typedef struct _cef_app_t cef_app_t;
typedef struct _cef_auth_callback_t cef_auth_callback_t;
typedef struct _cef_base_ref_counted_t cef_base_ref_counted_t;
typedef struct _cef_browser_host_t cef_browser_host_t;
typedef struct _cef_browser_process_handler_t cef_browser_process_handler_t;
typedef struct _cef_browser_settings_t cef_browser_settings_t;
typedef struct _cef_browser_t cef_browser_t;
typedef struct _cef_callback_t cef_callback_t;
typedef struct _cef_client_t cef_client_t;
typedef struct _cef_command_line_t cef_command_line_t;
typedef struct _cef_frame_t cef_frame_t;
typedef struct _cef_life_span_handler_t cef_life_span_handler_t;
typedef struct _cef_main_args_t cef_main_args_t;
typedef struct _cef_popup_features_t cef_popup_features_t;
typedef struct _cef_preference_manager_t cef_preference_manager_t;
typedef struct _cef_rect_t cef_rect_t;
typedef struct _cef_request_context_t cef_request_context_t;
typedef struct _cef_request_handler_t cef_request_handler_t;
typedef struct _cef_request_t cef_request_t;
typedef struct _cef_settings_t cef_settings_t;
typedef struct _cef_sslinfo_t cef_sslinfo_t;
typedef struct _cef_task_t cef_task_t;
typedef struct _cef_window_info_t cef_window_info_t;

// ---- strings ---------------------------------------------------------------

// UTF-16 text: code units, their count (no terminator needed) and the
// function that frees str (NULL when the string does not own it).
typedef struct _cef_string_utf16_t {
  // On Windows char16_t and wchar_t are both 16 bits wide but distinct types in C++, so text held
  // in a std::wstring needs a cast or a copy to get here.
  char16_t* str;
  // Counts 16-bit code units, neither bytes nor characters: "abc" is 3 (6 bytes), and a single
  // character outside the basic plane, such as an emoji, is 2.
  size_t length;
  // Carries no CEF_CALLBACK, unlike the members of the reference-counted objects: a 32-bit build
  // takes the compiler's default convention here. It must match the way str was allocated, since
  // whoever clears the string calls it.
  void (*dtor)(char16_t* str);
} cef_string_utf16_t;
typedef cef_string_utf16_t cef_string_t;
// A pointer to the string structure, not the structure itself: two allocations are involved, the
// structure and its text, and freeing just the text through dtor would leak the structure.
typedef cef_string_utf16_t* cef_string_userfree_utf16_t;
typedef cef_string_userfree_utf16_t cef_string_userfree_t;

// ---- plain structures ------------------------------------------------------

// A rectangle in pixels.
struct _cef_rect_t {
  int x;
  int y;
  // A size, not a right edge. A Windows RECT from (10, 20) to (110, 70) becomes x 10, y 20, width
  // 100, height 50; copying right and bottom across would make the window too large.
  int width;
  int height;
};

// On Windows the runtime reads the command line itself: only the instance.
struct _cef_main_args_t {
  // ExecuteProcess and InitializeRuntime both pass the executable's own module,
  // GetModuleHandleW(nullptr), so the two calls describe the same program.
  HINSTANCE instance;
};

// The settings of cef_initialize; size must be sizeof(cef_settings_t).
struct _cef_settings_t {
  // Tells the runtime how large a structure the caller was built with. By the members below it
  // comes to 448 bytes in a 64-bit build and 248 in a 32-bit one; a member added, dropped or moved
  // shifts everything after it.
  size_t size;
  // Goes together with the last argument of cef_execute_process and cef_initialize: without a
  // sandbox that pointer is null, as both calls here pass it. In a 64-bit build 4 bytes of padding
  // follow, so the next string starts at offset 16.
  int no_sandbox;
  // Left unset, the runtime starts its helpers from the running executable. That is why every
  // start of the program has to work out its role before it does anything else.
  cef_string_t browser_subprocess_path;
  // This path and main_bundle_path matter on macOS only. They stay in the structure on Windows
  // because the runtime's layout has them on every platform.
  cef_string_t framework_dir_path;
  cef_string_t main_bundle_path;
  int chrome_runtime;
  // With 1 the runtime makes its UI thread itself, so cef_initialize returns while browser work
  // goes on elsewhere and handlers run off the main thread. The checks in thread_check exist
  // because of this split.
  int multi_threaded_message_loop;
  // An alternative to multi_threaded_message_loop, in which the program pumps the runtime's work
  // by itself; the two must not be combined.
  int external_message_pump;
  int windowless_rendering_enabled;
  // Left 0, the runtime reads the process's command line, so switches typed by the user take part.
  // AddSwitches then adds the program's own to them.
  int command_line_args_disabled;
  // When set, it has to be root_cache_path itself or a folder below it. Unset, the profile lives
  // in memory even though a root folder is given.
  cef_string_t cache_path;
  // Lies at offset 136 in a 64-bit build, right behind cache_path at 112. The runtime writes some
  // installation-wide files here even for an in-memory profile, which is why ShutDown still has a
  // folder to remove.
  cef_string_t root_cache_path;
  // Has an effect only with a cache on disk; with an in-memory profile there is nowhere to keep
  // the cookies.
  int persist_session_cookies;
  int persist_user_preferences;
  cef_string_t user_agent;
  cef_string_t user_agent_product;
  cef_string_t locale;
  cef_string_t log_file;
  cef_log_severity_t log_severity;
  cef_log_items_t log_items;
  cef_string_t javascript_flags;
  cef_string_t resources_dir_path;
  cef_string_t locales_dir_path;
  int pack_loading_disabled;
  // 0 leaves remote debugging by port off; a port number here would open the browsers to debugging
  // clients.
  int remote_debugging_port;
  int uncaught_exception_stack_size;
  cef_color_t background_color;
  cef_string_t accept_language_list;
  cef_string_t cookieable_schemes_list;
  int cookieable_schemes_exclude_defaults;
  cef_string_t chrome_policy_id;
  // Ends at offset 444 in a 64-bit build, and the structure is padded to 448 because its pointers
  // need 8-byte alignment. Use sizeof for size, never a sum of the members.
  int chrome_app_icon_id;
};

// Per-browser options; size must be sizeof(cef_browser_settings_t), 0 means default.
struct _cef_browser_settings_t {
  // 264 bytes in a 64-bit build, 168 in a 32-bit one. Zero the whole structure before setting it:
  // a cef_string_t with a stray pointer would be read as text.
  size_t size;
  // Used for windowless rendering alone; a browser with a window of its own ignores it.
  int windowless_frame_rate;
  cef_string_t standard_font_family;
  cef_string_t fixed_font_family;
  cef_string_t serif_font_family;
  cef_string_t sans_serif_font_family;
  cef_string_t cursive_font_family;
  cef_string_t fantasy_font_family;
  int default_font_size;
  int default_fixed_font_size;
  int minimum_font_size;
  int minimum_logical_font_size;
  cef_string_t default_encoding;
  cef_state_t remote_fonts;
  cef_state_t javascript;
  cef_state_t javascript_close_windows;
  cef_state_t javascript_access_clipboard;
  cef_state_t javascript_dom_paste;
  cef_state_t image_loading;
  cef_state_t image_shrink_standalone_to_fit;
  cef_state_t text_area_resize;
  cef_state_t tab_to_links;
  cef_state_t local_storage;
  cef_state_t databases;
  cef_state_t webgl;
  cef_color_t background_color;
  cef_state_t chrome_status_bubble;
  cef_state_t chrome_zoom_bubble;
};

// Where and how the browser window is made.
struct _cef_window_info_t {
  // There is no size member in front, so the runtime cannot notice a different layout from the
  // structure itself. The comparison of the interface hash at the start is what guards it.
  DWORD ex_style;
  cef_string_t window_name;
  DWORD style;
  // Relative to the client area of parent_window when the browser is a child window, otherwise to
  // the screen.
  cef_rect_t bounds;
  cef_window_handle_t parent_window;
  HMENU menu;
  // Non-zero means no browser window at all: the client must then supply a render handler, and the
  // two options below apply only in that case.
  int windowless_rendering_enabled;
  int shared_texture_enabled;
  int external_begin_frame_enabled;
  // Filled in for the new window rather than chosen by the caller. A window handle is better asked
  // of the browser's host once the browser has been created.
  cef_window_handle_t window;
  cef_runtime_style_t runtime_style;
};

// What a page asked of a pop-up window.
struct _cef_popup_features_t {
  int x;
  // Says whether the page gave the value before it. x 0 with xSet 1 asks for the left edge, while
  // x 0 with xSet 0 asks for nothing; the other three pairs work alike.
  int xSet;
  int y;
  int ySet;
  int width;
  int widthSet;
  int height;
  int heightSet;
  int isPopup;
};

// ---- reference-counted objects ---------------------------------------------

// The head of every reference-counted object; size is the whole object's sizeof.
struct _cef_base_ref_counted_t {
  // For an object that begins with this head it is the size of the outer structure, not of the
  // head: a cef_task_t in a 64-bit build stores 48, the head's 40 plus one function pointer.
  size_t size;
  // May be called from several threads at once, as the runtime hands objects between its own, so
  // the count must be atomic.
  void(CEF_CALLBACK* add_ref)(cef_base_ref_counted_t* self);
  // Answers non-zero when this call took the count to 0. After its own release a caller must not
  // touch the object again, whatever the answer: another thread may have dropped the last
  // reference meanwhile.
  int(CEF_CALLBACK* release)(cef_base_ref_counted_t* self);
  // A snapshot: with other threads holding or dropping references, the answer can be out of date
  // as soon as it is returned.
  int(CEF_CALLBACK* has_one_ref)(cef_base_ref_counted_t* self);
  int(CEF_CALLBACK* has_at_least_one_ref)(cef_base_ref_counted_t* self);
};

// The program's process-wide handlers.
struct _cef_app_t {
  // Must stay the first member. The address of the whole object is then also the address of its
  // head, which is what lets one AddRef or Release work for every object type.
  cef_base_ref_counted_t base;
  // process_type is empty for the browser process and otherwise names the kind of helper. The
  // handler gives back the reference to command_line that came with the call, and must not keep
  // the object for later use, since the line is parsed right after.
  void(CEF_CALLBACK* on_before_command_line_processing)(cef_app_t* self, const cef_string_t* process_type, cef_command_line_t* command_line);
  void(CEF_CALLBACK* on_register_custom_schemes)(cef_app_t* self, cef_scheme_registrar_t* registrar);
  cef_resource_bundle_handler_t*(CEF_CALLBACK* get_resource_bundle_handler)(cef_app_t* self);
  // What is returned carries a reference for the runtime, so an implementation that hands out the
  // same handler each time adds one per call. Without it every call would use up a reference, and
  // the handler would be freed while still in use.
  cef_browser_process_handler_t*(CEF_CALLBACK* get_browser_process_handler)(cef_app_t* self);
  cef_render_process_handler_t*(CEF_CALLBACK* get_render_process_handler)(cef_app_t* self);
};

// Browser-process events (the UI thread).
struct _cef_browser_process_handler_t {
  cef_base_ref_counted_t base;
  void(CEF_CALLBACK* on_register_custom_preferences)(cef_browser_process_handler_t* self, cef_preferences_type_t type, cef_preference_registrar_t* registrar);
  // Browsers can be created from here on. With the runtime on its own UI thread this may run
  // before cef_initialize has returned on the main thread, so state that only the code after that
  // call sets cannot be relied on here.
  void(CEF_CALLBACK* on_context_initialized)(cef_browser_process_handler_t* self);
  void(CEF_CALLBACK* on_before_child_process_launch)(cef_browser_process_handler_t* self, cef_command_line_t* command_line);
  // Called in the process that already holds the root folder when another start is turned away
  // because of it. Since MakePrivateRoot gives each process its own folder, normal starts do not
  // meet here.
  int(CEF_CALLBACK* on_already_running_app_relaunch)(cef_browser_process_handler_t* self, cef_command_line_t* command_line, const cef_string_t* current_directory);
  // Belongs to external_message_pump and is of no use while the runtime runs its own loop.
  void(CEF_CALLBACK* on_schedule_message_pump_work)(cef_browser_process_handler_t* self, int64_t delay_ms);
  cef_client_t*(CEF_CALLBACK* get_default_client)(cef_browser_process_handler_t* self);
  cef_request_context_handler_t*(CEF_CALLBACK* get_default_request_context_handler)(cef_browser_process_handler_t* self);
};

// The command line the runtime is about to parse (runtime object).
struct _cef_command_line_t {
  cef_base_ref_counted_t base;
  int(CEF_CALLBACK* is_valid)(cef_command_line_t* self);
  // When this answers non-zero, the members that change the line have no effect.
  int(CEF_CALLBACK* is_read_only)(cef_command_line_t* self);
  cef_command_line_t*(CEF_CALLBACK* copy)(cef_command_line_t* self);
  void(CEF_CALLBACK* init_from_argv)(cef_command_line_t* self, int argc, const char* const* argv);
  void(CEF_CALLBACK* init_from_string)(cef_command_line_t* self, const cef_string_t* command_line);
  void(CEF_CALLBACK* reset)(cef_command_line_t* self);
  void(CEF_CALLBACK* get_argv)(cef_command_line_t* self, cef_string_list_t argv);
  // A result of this type is the caller's to free, text and structure together. It can be NULL
  // when the text is empty, so test it before reading length.
  cef_string_userfree_t(CEF_CALLBACK* get_command_line_string)(cef_command_line_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_program)(cef_command_line_t* self);
  void(CEF_CALLBACK* set_program)(cef_command_line_t* self, const cef_string_t* program);
  int(CEF_CALLBACK* has_switches)(cef_command_line_t* self);
  int(CEF_CALLBACK* has_switch)(cef_command_line_t* self, const cef_string_t* name);
  cef_string_userfree_t(CEF_CALLBACK* get_switch_value)(cef_command_line_t* self, const cef_string_t* name);
  void(CEF_CALLBACK* get_switches)(cef_command_line_t* self, cef_string_map_t switches);
  // Shows why unused members are declared too: in a 64-bit build it lies at offset 152, the 40
  // bytes of the head plus 14 pointers. With one earlier member left out, the call would read
  // offset 144 and land in get_switches.
  void(CEF_CALLBACK* append_switch)(cef_command_line_t* self, const cef_string_t* name);
  void(CEF_CALLBACK* append_switch_with_value)(cef_command_line_t* self, const cef_string_t* name, const cef_string_t* value);
  // Arguments are the parts of the line that are not switches, such as a file name or an address;
  // the switch members do not see them.
  int(CEF_CALLBACK* has_arguments)(cef_command_line_t* self);
  void(CEF_CALLBACK* get_arguments)(cef_command_line_t* self, cef_string_list_t arguments);
  void(CEF_CALLBACK* append_argument)(cef_command_line_t* self, const cef_string_t* argument);
  void(CEF_CALLBACK* prepend_wrapper)(cef_command_line_t* self, const cef_string_t* wrapper);
};

// Work posted to a runtime thread; released after execute.
struct _cef_task_t {
  cef_base_ref_counted_t base;
  // Runs once per posting, on the thread named to cef_post_task. What the task needs must live in
  // the task object, because the poster has usually moved on by then.
  void(CEF_CALLBACK* execute)(cef_task_t* self);
};

// The program's handlers for one browser; NULL getters take the runtime's defaults.
struct _cef_client_t {
  cef_base_ref_counted_t base;
  cef_audio_handler_t*(CEF_CALLBACK* get_audio_handler)(cef_client_t* self);
  cef_command_handler_t*(CEF_CALLBACK* get_command_handler)(cef_client_t* self);
  cef_context_menu_handler_t*(CEF_CALLBACK* get_context_menu_handler)(cef_client_t* self);
  cef_dialog_handler_t*(CEF_CALLBACK* get_dialog_handler)(cef_client_t* self);
  cef_display_handler_t*(CEF_CALLBACK* get_display_handler)(cef_client_t* self);
  // Asked for again whenever the runtime needs the handler, so each answer has to carry a fresh
  // reference. In a 64-bit build this is offset 80.
  cef_download_handler_t*(CEF_CALLBACK* get_download_handler)(cef_client_t* self);
  cef_drag_handler_t*(CEF_CALLBACK* get_drag_handler)(cef_client_t* self);
  cef_find_handler_t*(CEF_CALLBACK* get_find_handler)(cef_client_t* self);
  cef_focus_handler_t*(CEF_CALLBACK* get_focus_handler)(cef_client_t* self);
  cef_frame_handler_t*(CEF_CALLBACK* get_frame_handler)(cef_client_t* self);
  cef_permission_handler_t*(CEF_CALLBACK* get_permission_handler)(cef_client_t* self);
  cef_jsdialog_handler_t*(CEF_CALLBACK* get_jsdialog_handler)(cef_client_t* self);
  cef_keyboard_handler_t*(CEF_CALLBACK* get_keyboard_handler)(cef_client_t* self);
  // A client that leaves this NULL gets none of the creation and closing events, and the program
  // could then not tell when its browser is gone.
  cef_life_span_handler_t*(CEF_CALLBACK* get_life_span_handler)(cef_client_t* self);
  cef_load_handler_t*(CEF_CALLBACK* get_load_handler)(cef_client_t* self);
  cef_print_handler_t*(CEF_CALLBACK* get_print_handler)(cef_client_t* self);
  cef_render_handler_t*(CEF_CALLBACK* get_render_handler)(cef_client_t* self);
  cef_request_handler_t*(CEF_CALLBACK* get_request_handler)(cef_client_t* self);
  // Non-zero means the message was handled. browser, frame and message each arrive with a
  // reference that the handler has to release, also when it takes no interest in the message.
  int(CEF_CALLBACK* on_process_message_received)(cef_client_t* self, cef_browser_t* browser, cef_frame_t* frame, cef_process_id_t source_process, cef_process_message_t* message);
};

// Creation and closing of browsers (the UI thread).
struct _cef_life_span_handler_t {
  cef_base_ref_counted_t base;
  // Non-zero stops the pop-up; 0 lets it open with whatever the handler wrote to the output
  // arguments. client arrives holding the opener's client, so a pop-up that is let through shares
  // the opener's handlers unless another is put there.
  int(CEF_CALLBACK* on_before_popup)(cef_life_span_handler_t* self, cef_browser_t* browser, cef_frame_t* frame, const cef_string_t* target_url, const cef_string_t* target_frame_name, cef_window_open_disposition_t target_disposition, int user_gesture, const cef_popup_features_t* popupFeatures, cef_window_info_t* windowInfo, cef_client_t** client, cef_browser_settings_t* settings, cef_dictionary_value_t** extra_info, int* no_javascript_access);
  void(CEF_CALLBACK* on_before_dev_tools_popup)(cef_life_span_handler_t* self, cef_browser_t* browser, cef_window_info_t* windowInfo, cef_client_t** client, cef_browser_settings_t* settings, cef_dictionary_value_t** extra_info, int* use_default_window);
  // The first event in which the browser can be used. Keeping the pointer means keeping the
  // reference that came with it; a handler that does not keep it must release it.
  void(CEF_CALLBACK* on_after_created)(cef_life_span_handler_t* self, cef_browser_t* browser);
  // 0 lets the runtime go on and close the browser's window; non-zero says the program will see to
  // the window itself, and the close then waits for it.
  int(CEF_CALLBACK* do_close)(cef_life_span_handler_t* self, cef_browser_t* browser);
  // The last event for this browser. References to it and its host have to be dropped soon after,
  // and at the latest before cef_shutdown, which ShutDown ensures by calling ReleaseAll first.
  void(CEF_CALLBACK* on_before_close)(cef_life_span_handler_t* self, cef_browser_t* browser);
};

// Navigation, credentials and certificate questions.
struct _cef_request_handler_t {
  cef_base_ref_counted_t base;
  // Non-zero cancels the navigation. It is asked for redirects as well, with is_redirect set, so
  // one page load can bring several calls.
  int(CEF_CALLBACK* on_before_browse)(cef_request_handler_t* self, cef_browser_t* browser, cef_frame_t* frame, cef_request_t* request, int user_gesture, int is_redirect);
  int(CEF_CALLBACK* on_open_urlfrom_tab)(cef_request_handler_t* self, cef_browser_t* browser, cef_frame_t* frame, const cef_string_t* target_url, cef_window_open_disposition_t target_disposition, int user_gesture);
  // Runs on the runtime's IO thread, not the UI thread, so anything it shares with the other
  // handlers here needs its own protection.
  cef_resource_request_handler_t*(CEF_CALLBACK* get_resource_request_handler)(cef_request_handler_t* self, cef_browser_t* browser, cef_frame_t* frame, cef_request_t* request, int is_navigation, int is_download, const cef_string_t* request_initiator, int* disable_default_handling);
  // Also called on the IO thread. Non-zero keeps the request waiting until callback is answered,
  // which may happen later, for instance after a dialog; 0 cancels the request. isProxy tells
  // whether host and port name a proxy or the server itself.
  int(CEF_CALLBACK* get_auth_credentials)(cef_request_handler_t* self, cef_browser_t* browser, const cef_string_t* origin_url, int isProxy, const cef_string_t* host, int port, const cef_string_t* realm, const cef_string_t* scheme, cef_auth_callback_t* callback);
  // Non-zero holds the request until callback continues or cancels it; 0 refuses it at once. A
  // handler that answers later must hold on to its reference to callback until then.
  int(CEF_CALLBACK* on_certificate_error)(cef_request_handler_t* self, cef_browser_t* browser, cef_errorcode_t cert_error, const cef_string_t* request_url, cef_sslinfo_t* ssl_info, cef_callback_t* callback);
  // certificates is an array of certificatesCount pointers that lives for the call; a certificate
  // needed afterwards must be referenced, and the array itself must not be kept.
  int(CEF_CALLBACK* on_select_client_certificate)(cef_request_handler_t* self, cef_browser_t* browser, int isProxy, const cef_string_t* host, int port, size_t certificatesCount, cef_x509certificate_t* const* certificates, cef_select_client_certificate_callback_t* callback);
  void(CEF_CALLBACK* on_render_view_ready)(cef_request_handler_t* self, cef_browser_t* browser);
  int(CEF_CALLBACK* on_render_process_unresponsive)(cef_request_handler_t* self, cef_browser_t* browser, cef_unresponsive_process_callback_t* callback);
  void(CEF_CALLBACK* on_render_process_responsive)(cef_request_handler_t* self, cef_browser_t* browser);
  void(CEF_CALLBACK* on_render_process_terminated)(cef_request_handler_t* self, cef_browser_t* browser, cef_termination_status_t status, int error_code, const cef_string_t* error_string);
  void(CEF_CALLBACK* on_document_available_in_main_frame)(cef_request_handler_t* self, cef_browser_t* browser);
};

// A browser (runtime object; compare with is_same, never by pointer).
struct _cef_browser_t {
  cef_base_ref_counted_t base;
  int(CEF_CALLBACK* is_valid)(cef_browser_t* self);
  // Returns a reference of its own, which CloseBrowser adopts so that it is released at the end of
  // the function. The result is tested there before use.
  cef_browser_host_t*(CEF_CALLBACK* get_host)(cef_browser_t* self);
  int(CEF_CALLBACK* can_go_back)(cef_browser_t* self);
  void(CEF_CALLBACK* go_back)(cef_browser_t* self);
  int(CEF_CALLBACK* can_go_forward)(cef_browser_t* self);
  void(CEF_CALLBACK* go_forward)(cef_browser_t* self);
  int(CEF_CALLBACK* is_loading)(cef_browser_t* self);
  void(CEF_CALLBACK* reload)(cef_browser_t* self);
  void(CEF_CALLBACK* reload_ignore_cache)(cef_browser_t* self);
  void(CEF_CALLBACK* stop_load)(cef_browser_t* self);
  // Unique among the browsers of the process, so it can serve as a key where the pointer cannot:
  // the runtime may present one browser through different pointers.
  int(CEF_CALLBACK* get_identifier)(cef_browser_t* self);
  // that is an ordinary argument, so the caller adds a reference to it before the call. Otherwise
  // each comparison would take one away, and the browser would in time be released too early.
  int(CEF_CALLBACK* is_same)(cef_browser_t* self, cef_browser_t* that);
  int(CEF_CALLBACK* is_popup)(cef_browser_t* self);
  int(CEF_CALLBACK* has_document)(cef_browser_t* self);
  // Carries a reference for the caller, like each of the frame getters below, and can be NULL, for
  // example once the browser has closed.
  cef_frame_t*(CEF_CALLBACK* get_main_frame)(cef_browser_t* self);
  cef_frame_t*(CEF_CALLBACK* get_focused_frame)(cef_browser_t* self);
  cef_frame_t*(CEF_CALLBACK* get_frame_by_identifier)(cef_browser_t* self, const cef_string_t* identifier);
  cef_frame_t*(CEF_CALLBACK* get_frame_by_name)(cef_browser_t* self, const cef_string_t* name);
  size_t(CEF_CALLBACK* get_frame_count)(cef_browser_t* self);
  // The caller makes the list and owns it; the runtime only fills it.
  void(CEF_CALLBACK* get_frame_identifiers)(cef_browser_t* self, cef_string_list_t identifiers);
  void(CEF_CALLBACK* get_frame_names)(cef_browser_t* self, cef_string_list_t names);
};

// The browser's window side (runtime object).
struct _cef_browser_host_t {
  cef_base_ref_counted_t base;
  cef_browser_t*(CEF_CALLBACK* get_browser)(cef_browser_host_t* self);
  // Only starts the close and returns; the end is reported by on_before_close. 1 skips a page's
  // "leave this page?" question, and CloseBrowser passes it because with 0 the user could keep the
  // browser open and the shutdown would run into its time limit.
  void(CEF_CALLBACK* close_browser)(cef_browser_host_t* self, int force_close);
  int(CEF_CALLBACK* try_close_browser)(cef_browser_host_t* self);
  void(CEF_CALLBACK* set_focus)(cef_browser_host_t* self, int focus);
  // The window belongs to the runtime's UI thread. A message sent to it from the main thread
  // therefore waits for that thread, and one sent back waits for the main thread, which is why the
  // closing loop serves sent messages.
  cef_window_handle_t(CEF_CALLBACK* get_window_handle)(cef_browser_host_t* self);
  cef_window_handle_t(CEF_CALLBACK* get_opener_window_handle)(cef_browser_host_t* self);
  int(CEF_CALLBACK* has_view)(cef_browser_host_t* self);
  cef_client_t*(CEF_CALLBACK* get_client)(cef_browser_host_t* self);
  // Adds a reference for the caller, which must be released before cef_shutdown like the others.
  cef_request_context_t*(CEF_CALLBACK* get_request_context)(cef_browser_host_t* self);
  int(CEF_CALLBACK* can_zoom)(cef_browser_host_t* self, cef_zoom_command_t command);
  void(CEF_CALLBACK* zoom)(cef_browser_host_t* self, cef_zoom_command_t command);
  double(CEF_CALLBACK* get_default_zoom_level)(cef_browser_host_t* self);
  double(CEF_CALLBACK* get_zoom_level)(cef_browser_host_t* self);
  // A level, not a percentage: each step multiplies the size by 1.2, so 0 is 100 %, 1 is 120 %, 2
  // is 144 % and -1 about 83 %.
  void(CEF_CALLBACK* set_zoom_level)(cef_browser_host_t* self, double zoomLevel);
  void(CEF_CALLBACK* run_file_dialog)(cef_browser_host_t* self, cef_file_dialog_mode_t mode, const cef_string_t* title, const cef_string_t* default_file_path, cef_string_list_t accept_filters, cef_run_file_dialog_callback_t* callback);
  // Ends up in the client's download handler like a download started by a page, so it is cancelled
  // if there is no such handler.
  void(CEF_CALLBACK* start_download)(cef_browser_host_t* self, const cef_string_t* url);
  void(CEF_CALLBACK* download_image)(cef_browser_host_t* self, const cef_string_t* image_url, int is_favicon, uint32_t max_image_size, int bypass_cache, cef_download_image_callback_t* callback);
  void(CEF_CALLBACK* print)(cef_browser_host_t* self);
  void(CEF_CALLBACK* print_to_pdf)(cef_browser_host_t* self, const cef_string_t* path, const cef_pdf_print_settings_t* settings, cef_pdf_print_callback_t* callback);
  // findNext 0 begins a new search and 1 moves on to the next match of the running one; forward
  // gives the direction in both cases.
  void(CEF_CALLBACK* find)(cef_browser_host_t* self, const cef_string_t* searchText, int forward, int matchCase, int findNext);
  void(CEF_CALLBACK* stop_finding)(cef_browser_host_t* self, int clearSelection);
  void(CEF_CALLBACK* show_dev_tools)(cef_browser_host_t* self, const cef_window_info_t* windowInfo, cef_client_t* client, const cef_browser_settings_t* settings, const cef_point_t* inspect_element_at);
  void(CEF_CALLBACK* close_dev_tools)(cef_browser_host_t* self);
  int(CEF_CALLBACK* has_dev_tools)(cef_browser_host_t* self);
  // message is raw UTF-8 JSON and message_size its length in bytes, unlike the UTF-16 strings used
  // elsewhere, whose length counts code units.
  int(CEF_CALLBACK* send_dev_tools_message)(cef_browser_host_t* self, const void* message, size_t message_size);
  int(CEF_CALLBACK* execute_dev_tools_method)(cef_browser_host_t* self, int message_id, const cef_string_t* method, cef_dictionary_value_t* params);
  cef_registration_t*(CEF_CALLBACK* add_dev_tools_message_observer)(cef_browser_host_t* self, cef_dev_tools_message_observer_t* observer);
  void(CEF_CALLBACK* get_navigation_entries)(cef_browser_host_t* self, cef_navigation_entry_visitor_t* visitor, int current_only);
  void(CEF_CALLBACK* replace_misspelling)(cef_browser_host_t* self, const cef_string_t* word);
  void(CEF_CALLBACK* add_word_to_dictionary)(cef_browser_host_t* self, const cef_string_t* word);
  int(CEF_CALLBACK* is_window_rendering_disabled)(cef_browser_host_t* self);
  // Needed for windowless rendering, where nothing else tells the runtime of a new size; a browser
  // with a window learns it from the window.
  void(CEF_CALLBACK* was_resized)(cef_browser_host_t* self);
  void(CEF_CALLBACK* was_hidden)(cef_browser_host_t* self, int hidden);
  void(CEF_CALLBACK* notify_screen_info_changed)(cef_browser_host_t* self);
  void(CEF_CALLBACK* invalidate)(cef_browser_host_t* self, cef_paint_element_type_t type);
  void(CEF_CALLBACK* send_external_begin_frame)(cef_browser_host_t* self);
  void(CEF_CALLBACK* send_key_event)(cef_browser_host_t* self, const cef_key_event_t* event);
  // One call is half a click: mouseUp 0 presses and 1 releases, so a full click takes two calls
  // with the same clickCount.
  void(CEF_CALLBACK* send_mouse_click_event)(cef_browser_host_t* self, const cef_mouse_event_t* event, cef_mouse_button_type_t type, int mouseUp, int clickCount);
  void(CEF_CALLBACK* send_mouse_move_event)(cef_browser_host_t* self, const cef_mouse_event_t* event, int mouseLeave);
  void(CEF_CALLBACK* send_mouse_wheel_event)(cef_browser_host_t* self, const cef_mouse_event_t* event, int deltaX, int deltaY);
  void(CEF_CALLBACK* send_touch_event)(cef_browser_host_t* self, const cef_touch_event_t* event);
  void(CEF_CALLBACK* send_capture_lost_event)(cef_browser_host_t* self);
  void(CEF_CALLBACK* notify_move_or_resize_started)(cef_browser_host_t* self);
  int(CEF_CALLBACK* get_windowless_frame_rate)(cef_browser_host_t* self);
  void(CEF_CALLBACK* set_windowless_frame_rate)(cef_browser_host_t* self, int frame_rate);
  void(CEF_CALLBACK* ime_set_composition)(cef_browser_host_t* self, const cef_string_t* text, size_t underlinesCount, cef_composition_underline_t const* underlines, const cef_range_t* replacement_range, const cef_range_t* selection_range);
  void(CEF_CALLBACK* ime_commit_text)(cef_browser_host_t* self, const cef_string_t* text, const cef_range_t* replacement_range, int relative_cursor_pos);
  void(CEF_CALLBACK* ime_finish_composing_text)(cef_browser_host_t* self, int keep_selection);
  void(CEF_CALLBACK* ime_cancel_composition)(cef_browser_host_t* self);
  void(CEF_CALLBACK* drag_target_drag_enter)(cef_browser_host_t* self, cef_drag_data_t* drag_data, const cef_mouse_event_t* event, cef_drag_operations_mask_t allowed_ops);
  void(CEF_CALLBACK* drag_target_drag_over)(cef_browser_host_t* self, const cef_mouse_event_t* event, cef_drag_operations_mask_t allowed_ops);
  void(CEF_CALLBACK* drag_target_drag_leave)(cef_browser_host_t* self);
  void(CEF_CALLBACK* drag_target_drop)(cef_browser_host_t* self, const cef_mouse_event_t* event);
  void(CEF_CALLBACK* drag_source_ended_at)(cef_browser_host_t* self, int x, int y, cef_drag_operations_mask_t op);
  void(CEF_CALLBACK* drag_source_system_drag_ended)(cef_browser_host_t* self);
  cef_navigation_entry_t*(CEF_CALLBACK* get_visible_navigation_entry)(cef_browser_host_t* self);
  void(CEF_CALLBACK* set_accessibility_state)(cef_browser_host_t* self, cef_state_t accessibility_state);
  void(CEF_CALLBACK* set_auto_resize_enabled)(cef_browser_host_t* self, int enabled, const cef_size_t* min_size, const cef_size_t* max_size);
  cef_extension_t*(CEF_CALLBACK* get_extension)(cef_browser_host_t* self);
  int(CEF_CALLBACK* is_background_host)(cef_browser_host_t* self);
  void(CEF_CALLBACK* set_audio_muted)(cef_browser_host_t* self, int mute);
  int(CEF_CALLBACK* is_audio_muted)(cef_browser_host_t* self);
  int(CEF_CALLBACK* is_fullscreen)(cef_browser_host_t* self);
  void(CEF_CALLBACK* exit_fullscreen)(cef_browser_host_t* self, int will_cause_resize);
  int(CEF_CALLBACK* can_execute_chrome_command)(cef_browser_host_t* self, int command_id);
  void(CEF_CALLBACK* execute_chrome_command)(cef_browser_host_t* self, int command_id, cef_window_open_disposition_t disposition);
  int(CEF_CALLBACK* is_render_process_unresponsive)(cef_browser_host_t* self);
  // The last of 68 function pointers: offset 576 in a 64-bit build, 288 in a 32-bit one. An error
  // anywhere above shows up in this offset, which makes it a good one to compare after a change.
  cef_runtime_style_t(CEF_CALLBACK* get_runtime_style)(cef_browser_host_t* self);
};

// A frame of a page (runtime object).
struct _cef_frame_t {
  cef_base_ref_counted_t base;
  // A frame can disappear while a reference to it is held, for example through a navigation. The
  // reference keeps the object alive, not the page behind it, so ask before using a stored frame.
  int(CEF_CALLBACK* is_valid)(cef_frame_t* self);
  void(CEF_CALLBACK* undo)(cef_frame_t* self);
  void(CEF_CALLBACK* redo)(cef_frame_t* self);
  void(CEF_CALLBACK* cut)(cef_frame_t* self);
  void(CEF_CALLBACK* copy)(cef_frame_t* self);
  void(CEF_CALLBACK* paste)(cef_frame_t* self);
  void(CEF_CALLBACK* del)(cef_frame_t* self);
  void(CEF_CALLBACK* select_all)(cef_frame_t* self);
  void(CEF_CALLBACK* view_source)(cef_frame_t* self);
  // The text does not come back from this call: the visitor receives it later. get_text works the
  // same way.
  void(CEF_CALLBACK* get_source)(cef_frame_t* self, cef_string_visitor_t* visitor);
  void(CEF_CALLBACK* get_text)(cef_frame_t* self, cef_string_visitor_t* visitor);
  void(CEF_CALLBACK* load_request)(cef_frame_t* self, cef_request_t* request);
  void(CEF_CALLBACK* load_url)(cef_frame_t* self, const cef_string_t* url);
  // Gives no result and does not wait for the script. script_url and start_line only label errors,
  // so that they point to a recognisable place.
  void(CEF_CALLBACK* execute_java_script)(cef_frame_t* self, const cef_string_t* code, const cef_string_t* script_url, int start_line);
  int(CEF_CALLBACK* is_main)(cef_frame_t* self);
  int(CEF_CALLBACK* is_focused)(cef_frame_t* self);
  // Must be freed by the caller even when it is just compared and dropped.
  cef_string_userfree_t(CEF_CALLBACK* get_name)(cef_frame_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_identifier)(cef_frame_t* self);
  // NULL for the main frame, so a walk up the parents ends there.
  cef_frame_t*(CEF_CALLBACK* get_parent)(cef_frame_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_url)(cef_frame_t* self);
  cef_browser_t*(CEF_CALLBACK* get_browser)(cef_frame_t* self);
  // Works only in the render process, where scripts run; the browser process has no script context
  // to give.
  cef_v8context_t*(CEF_CALLBACK* get_v8context)(cef_frame_t* self);
  void(CEF_CALLBACK* visit_dom)(cef_frame_t* self, cef_domvisitor_t* visitor);
  cef_urlrequest_t*(CEF_CALLBACK* create_urlrequest)(cef_frame_t* self, cef_request_t* request, cef_urlrequest_client_t* client);
  void(CEF_CALLBACK* send_process_message)(cef_frame_t* self, cef_process_id_t target_process, cef_process_message_t* message);
};

// A request about to be made (runtime object).
struct _cef_request_t {
  cef_base_ref_counted_t base;
  // Non-zero when the request can no longer be changed; the setters below then do nothing and
  // report nothing, so ask first.
  int(CEF_CALLBACK* is_read_only)(cef_request_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_url)(cef_request_t* self);
  void(CEF_CALLBACK* set_url)(cef_request_t* self, const cef_string_t* url);
  cef_string_userfree_t(CEF_CALLBACK* get_method)(cef_request_t* self);
  void(CEF_CALLBACK* set_method)(cef_request_t* self, const cef_string_t* method);
  void(CEF_CALLBACK* set_referrer)(cef_request_t* self, const cef_string_t* referrer_url, cef_referrer_policy_t policy);
  cef_string_userfree_t(CEF_CALLBACK* get_referrer_url)(cef_request_t* self);
  cef_referrer_policy_t(CEF_CALLBACK* get_referrer_policy)(cef_request_t* self);
  // NULL for a request without a body, such as a plain GET.
  cef_post_data_t*(CEF_CALLBACK* get_post_data)(cef_request_t* self);
  void(CEF_CALLBACK* set_post_data)(cef_request_t* self, cef_post_data_t* postData);
  // Fills a map that the caller made and will free; it does not create one.
  void(CEF_CALLBACK* get_header_map)(cef_request_t* self, cef_string_multimap_t headerMap);
  void(CEF_CALLBACK* set_header_map)(cef_request_t* self, cef_string_multimap_t headerMap);
  cef_string_userfree_t(CEF_CALLBACK* get_header_by_name)(cef_request_t* self, const cef_string_t* name);
  // overwrite decides about a header that is already there: non-zero replaces its value, 0 leaves
  // the old one in place.
  void(CEF_CALLBACK* set_header_by_name)(cef_request_t* self, const cef_string_t* name, const cef_string_t* value, int overwrite);
  void(CEF_CALLBACK* set)(cef_request_t* self, const cef_string_t* url, const cef_string_t* method, cef_post_data_t* postData, cef_string_multimap_t headerMap);
  int(CEF_CALLBACK* get_flags)(cef_request_t* self);
  void(CEF_CALLBACK* set_flags)(cef_request_t* self, int flags);
  cef_string_userfree_t(CEF_CALLBACK* get_first_party_for_cookies)(cef_request_t* self);
  void(CEF_CALLBACK* set_first_party_for_cookies)(cef_request_t* self, const cef_string_t* url);
  cef_resource_type_t(CEF_CALLBACK* get_resource_type)(cef_request_t* self);
  cef_transition_type_t(CEF_CALLBACK* get_transition_type)(cef_request_t* self);
  // 64 bits wide, so it must not be stored in an int when it is used to match later events to the
  // request.
  uint64_t(CEF_CALLBACK* get_identifier)(cef_request_t* self);
};

// Answers a credentials request later (runtime object).
struct _cef_auth_callback_t {
  cef_base_ref_counted_t base;
  // Either this or cancel answers the request, once. Both strings are copied during the call, so
  // the caller can wipe its own copy of the password right away.
  void(CEF_CALLBACK* cont)(cef_auth_callback_t* self, const cef_string_t* username, const cef_string_t* password);
  void(CEF_CALLBACK* cancel)(cef_auth_callback_t* self);
};

// Continues or cancels a pending request (runtime object).
struct _cef_callback_t {
  cef_base_ref_counted_t base;
  // Goes on in spite of what was asked about; for a certificate error that means loading the page
  // with the certificate as it is.
  void(CEF_CALLBACK* cont)(cef_callback_t* self);
  void(CEF_CALLBACK* cancel)(cef_callback_t* self);
};

// Certificate details of a request (runtime object).
struct _cef_sslinfo_t {
  cef_base_ref_counted_t base;
  // A set of bits, as one certificate can have several faults at once, for instance expired and
  // issued for another name. Test single bits rather than compare the whole value.
  cef_cert_status_t(CEF_CALLBACK* get_cert_status)(cef_sslinfo_t* self);
  cef_x509certificate_t*(CEF_CALLBACK* get_x509certificate)(cef_sslinfo_t* self);
};

// Preferences of a context (runtime object).
struct _cef_preference_manager_t {
  cef_base_ref_counted_t base;
  int(CEF_CALLBACK* has_preference)(cef_preference_manager_t* self, const cef_string_t* name);
  cef_value_t*(CEF_CALLBACK* get_preference)(cef_preference_manager_t* self, const cef_string_t* name);
  cef_dictionary_value_t*(CEF_CALLBACK* get_all_preferences)(cef_preference_manager_t* self, int include_defaults);
  int(CEF_CALLBACK* can_set_preference)(cef_preference_manager_t* self, const cef_string_t* name);
  // Non-zero on success. On failure the runtime may write a reason to error, which the caller
  // passes in empty and clears afterwards. value is an argument like any other and uses up a
  // reference.
  int(CEF_CALLBACK* set_preference)(cef_preference_manager_t* self, const cef_string_t* name, cef_value_t* value, cef_string_t* error);
};

// Cookies, cache and preferences shared by browsers (runtime object).
struct _cef_request_context_t {
  // The head is the preference manager, not the bare reference count: a context can be passed
  // wherever a preference manager is expected, and its count is reached through base.base. In a
  // 64-bit build this puts is_same at offset 80.
  cef_preference_manager_t base;
  int(CEF_CALLBACK* is_same)(cef_request_context_t* self, cef_request_context_t* other);
  // Weaker than is_same: two different contexts can share one storage, and what is cleared in one
  // is then gone from the other.
  int(CEF_CALLBACK* is_sharing_with)(cef_request_context_t* self, cef_request_context_t* other);
  int(CEF_CALLBACK* is_global)(cef_request_context_t* self);
  cef_request_context_handler_t*(CEF_CALLBACK* get_handler)(cef_request_context_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_cache_path)(cef_request_context_t* self);
  cef_cookie_manager_t*(CEF_CALLBACK* get_cookie_manager)(cef_request_context_t* self, cef_completion_callback_t* callback);
  int(CEF_CALLBACK* register_scheme_handler_factory)(cef_request_context_t* self, const cef_string_t* scheme_name, const cef_string_t* domain_name, cef_scheme_handler_factory_t* factory);
  int(CEF_CALLBACK* clear_scheme_handler_factories)(cef_request_context_t* self);
  void(CEF_CALLBACK* clear_certificate_exceptions)(cef_request_context_t* self, cef_completion_callback_t* callback);
  // Makes the runtime forget the user names and passwords it has stored for servers, so the next
  // request that needs them asks get_auth_credentials again.
  void(CEF_CALLBACK* clear_http_auth_credentials)(cef_request_context_t* self, cef_completion_callback_t* callback);
  void(CEF_CALLBACK* close_all_connections)(cef_request_context_t* self, cef_completion_callback_t* callback);
  void(CEF_CALLBACK* resolve_host)(cef_request_context_t* self, const cef_string_t* origin, cef_resolve_callback_t* callback);
  void(CEF_CALLBACK* load_extension)(cef_request_context_t* self, const cef_string_t* root_directory, cef_dictionary_value_t* manifest, cef_extension_handler_t* handler);
  int(CEF_CALLBACK* did_load_extension)(cef_request_context_t* self, const cef_string_t* extension_id);
  int(CEF_CALLBACK* has_extension)(cef_request_context_t* self, const cef_string_t* extension_id);
  int(CEF_CALLBACK* get_extensions)(cef_request_context_t* self, cef_string_list_t extension_ids);
  cef_extension_t*(CEF_CALLBACK* get_extension)(cef_request_context_t* self, const cef_string_t* extension_id);
  cef_media_router_t*(CEF_CALLBACK* get_media_router)(cef_request_context_t* self, cef_completion_callback_t* callback);
  cef_value_t*(CEF_CALLBACK* get_website_setting)(cef_request_context_t* self, const cef_string_t* requesting_url, const cef_string_t* top_level_url, cef_content_setting_types_t content_type);
  void(CEF_CALLBACK* set_website_setting)(cef_request_context_t* self, const cef_string_t* requesting_url, const cef_string_t* top_level_url, cef_content_setting_types_t content_type, cef_value_t* value);
  cef_content_setting_values_t(CEF_CALLBACK* get_content_setting)(cef_request_context_t* self, const cef_string_t* requesting_url, const cef_string_t* top_level_url, cef_content_setting_types_t content_type);
  void(CEF_CALLBACK* set_content_setting)(cef_request_context_t* self, const cef_string_t* requesting_url, const cef_string_t* top_level_url, cef_content_setting_types_t content_type, cef_content_setting_values_t value);
  void(CEF_CALLBACK* set_chrome_color_scheme)(cef_request_context_t* self, cef_color_variant_t variant, cef_color_t user_color);
  cef_color_variant_t(CEF_CALLBACK* get_chrome_color_scheme_mode)(cef_request_context_t* self);
  cef_color_t(CEF_CALLBACK* get_chrome_color_scheme_color)(cef_request_context_t* self);
  cef_color_variant_t(CEF_CALLBACK* get_chrome_color_scheme_variant)(cef_request_context_t* self);
};

// ---- downloads -------------------------------------------------------------

typedef enum { CEF_DOWNLOAD_INTERRUPT_REASON_FIRST_ = INT_MIN, CEF_DOWNLOAD_INTERRUPT_REASON_LAST_ = INT_MAX } cef_download_interrupt_reason_t;
// Only named here: the program never asks a download for its times.
typedef struct _cef_basetime_t cef_basetime_t;
// Two callbacks with different lives: this one answers the single question of where the file goes,
// while the item callback comes with each progress report and can stop the transfer.
typedef struct _cef_before_download_callback_t cef_before_download_callback_t;
typedef struct _cef_download_item_callback_t cef_download_item_callback_t;
typedef struct _cef_download_item_t cef_download_item_t;

// Decides where downloads go (program object). Without one, or when
// on_before_download answers 0, the runtime cancels the download.
struct _cef_download_handler_t {
  cef_base_ref_counted_t base;
  // The first question, asked before there is a download item: 0 refuses, non-zero goes on to
  // on_before_download.
  int(CEF_CALLBACK* can_download)(cef_download_handler_t* self, cef_browser_t* browser, const cef_string_t* url, const cef_string_t* request_method);
  // Non-zero says that callback has been or will be answered. That can be later, provided the
  // handler keeps its reference to it, but download_item must not be used after the call.
  int(CEF_CALLBACK* on_before_download)(cef_download_handler_t* self, cef_browser_t* browser, cef_download_item_t* download_item, const cef_string_t* suggested_name, cef_before_download_callback_t* callback);
  // Comes repeatedly for one download and can arrive before the target path is settled. To cancel
  // from elsewhere, keep callback with its reference, not download_item, which is valid only
  // during the call.
  void(CEF_CALLBACK* on_download_updated)(cef_download_handler_t* self, cef_browser_t* browser, cef_download_item_t* download_item, cef_download_item_callback_t* callback);
};

// Goes on with a download: a full path (empty: the suggested name in a
// temporary folder), and 1 to show the "Save As" dialog (runtime object).
struct _cef_before_download_callback_t {
  cef_base_ref_counted_t base;
  void(CEF_CALLBACK* cont)(cef_before_download_callback_t* self, const cef_string_t* download_path, int show_dialog);
};

// Acts on a running download (runtime object).
struct _cef_download_item_callback_t {
  cef_base_ref_counted_t base;
  // Only asks for the cancellation; the download's end shows in a later on_download_updated, whose
  // item answers is_canceled.
  void(CEF_CALLBACK* cancel)(cef_download_item_callback_t* self);
  void(CEF_CALLBACK* pause)(cef_download_item_callback_t* self);
  void(CEF_CALLBACK* resume)(cef_download_item_callback_t* self);
};

// The state of a download (runtime object).
struct _cef_download_item_t {
  cef_base_ref_counted_t base;
  int(CEF_CALLBACK* is_valid)(cef_download_item_t* self);
  int(CEF_CALLBACK* is_in_progress)(cef_download_item_t* self);
  // A download has ended when this, is_canceled or is_interrupted is true. Waiting for this one
  // alone would wait for ever after a cancelled or broken transfer.
  int(CEF_CALLBACK* is_complete)(cef_download_item_t* self);
  int(CEF_CALLBACK* is_canceled)(cef_download_item_t* self);
  int(CEF_CALLBACK* is_interrupted)(cef_download_item_t* self);
  cef_download_interrupt_reason_t(CEF_CALLBACK* get_interrupt_reason)(cef_download_item_t* self);
  int64_t(CEF_CALLBACK* get_current_speed)(cef_download_item_t* self);
  // -1 when the total size is unknown, so it cannot go straight into a progress bar that runs from
  // 0 to 100.
  int(CEF_CALLBACK* get_percent_complete)(cef_download_item_t* self);
  int64_t(CEF_CALLBACK* get_total_bytes)(cef_download_item_t* self);
  // 64 bits because files outgrow an int: 3 GiB is 3221225472 bytes, above the int limit of
  // 2147483647.
  int64_t(CEF_CALLBACK* get_received_bytes)(cef_download_item_t* self);
  // cef_basetime_t is incomplete here. A pointer to a function that returns it may still be
  // declared and takes its normal place in the layout, but a call to it compiles only once the
  // type is defined.
  cef_basetime_t(CEF_CALLBACK* get_start_time)(cef_download_item_t* self);
  cef_basetime_t(CEF_CALLBACK* get_end_time)(cef_download_item_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_full_path)(cef_download_item_t* self);
  // The way to recognise a download from one update to the next, as the item pointer may differ
  // each time.
  uint32_t(CEF_CALLBACK* get_id)(cef_download_item_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_url)(cef_download_item_t* self);
  // The address before any redirects; get_url gives the one the data finally comes from.
  cef_string_userfree_t(CEF_CALLBACK* get_original_url)(cef_download_item_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_suggested_file_name)(cef_download_item_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_content_disposition)(cef_download_item_t* self);
  cef_string_userfree_t(CEF_CALLBACK* get_mime_type)(cef_download_item_t* self);
};

// ---- exported functions ----------------------------------------------------
// The program loads libcef.dll at run time and takes these by name
// (CEF_RUNTIME_ENTRY_POINTS); the stand-in runtime defines them.

const char* CEF_EXPORT cef_api_hash(int entry);
// Not listed in CEF_RUNTIME_ENTRY_POINTS, so a library is not refused for lack of it.
int CEF_EXPORT cef_version_info(int entry);
// In a helper process it returns only when the helper's work is over, with the exit code; in the
// browser process it returns at once with a negative number. ExecuteProcess therefore treats 0 or
// more as a failure when the role is not a helper.
int CEF_EXPORT cef_execute_process(const cef_main_args_t* args, cef_app_t* application, void* windows_sandbox_info);
// 0 means failure. It uses up a reference to application just as cef_execute_process does, so
// InitializeRuntime adds one again before the call.
int CEF_EXPORT cef_initialize(const cef_main_args_t* args, const cef_settings_t* settings, cef_app_t* application, void* windows_sandbox_info);
// Belongs on the thread that called cef_initialize, after the browsers are closed and the
// references released. No other entry point may be used afterwards, which is why OnUiThread asks
// CefShutDown before it calls in.
void CEF_EXPORT cef_shutdown(void);
// Answers 0 when the task could not be posted. The call uses up one reference to task either way,
// so a caller that wants to look at the task later adds another first.
int CEF_EXPORT cef_post_task(cef_thread_id_t threadId, cef_task_t* task);
int CEF_EXPORT cef_currently_on(cef_thread_id_t threadId);
// The result only says whether creation was started; the browser itself arrives in
// on_after_created. A NULL request_context selects the global one, so the context has to be ready
// first.
int CEF_EXPORT cef_browser_host_create_browser(const cef_window_info_t* windowInfo, cef_client_t* client, const cef_string_t* url, const cef_browser_settings_t* settings, cef_dictionary_value_t* extra_info, cef_request_context_t* request_context);
cef_request_context_t* CEF_EXPORT cef_request_context_get_global_context(void);
// With copy non-zero output gets its own text and a dtor to free it; with 0 it merely points at
// src, which then has to outlive it.
int CEF_EXPORT cef_string_utf16_set(const char16_t* src, size_t src_len, cef_string_utf16_t* output, int copy);
// Frees the text through dtor if there is one and empties the structure, but does not free the
// structure. That suits a string on the stack or inside another structure.
void CEF_EXPORT cef_string_utf16_clear(cef_string_utf16_t* str);
cef_string_userfree_utf16_t CEF_EXPORT cef_string_userfree_utf16_alloc(void);
// Frees the text and the structure, so it is only for pointers from
// cef_string_userfree_utf16_alloc or from a member that returns cef_string_userfree_t.
void CEF_EXPORT cef_string_userfree_utf16_free(cef_string_userfree_utf16_t str);
// Taken only where present (not among CEF_RUNTIME_ENTRY_POINTS): why the last
// cef_initialize answered 0, e.g. 24 when another process holds the root folder.
int CEF_EXPORT cef_get_exit_code(void);

// The platform hash (cef_api_hash(0)) of 127.3.2 for Windows: a library that
// claims this version but answers another hash speaks another interface.
#define CEF_API_HASH_PLATFORM "2e66390b5f0fa21ab4667b503e76164037cd674e"
// The hashes and the structures above describe one and the same runtime, so a move to another one
// means changing all of them together.
#define CEF_API_HASH_UNIVERSAL "d3709fcbd6630817b73287083d5440bffffcfb0b"
#define CEF_COMMIT_HASH "f1af6179f0361273df88da59ffe80ed7e7e8f7d5"

#ifdef __cplusplus
}  // extern "C"
#endif

// Every entry point the program takes; a libcef.dll that lacks any of them is
// refused as an unsupported version.
#define CEF_RUNTIME_ENTRY_POINTS(X)          \
  X(cef_api_hash)                            \
  X(cef_execute_process)                     \
  X(cef_initialize)                          \
  X(cef_shutdown)                            \
  X(cef_post_task)                           \
  X(cef_currently_on)                        \
  X(cef_browser_host_create_browser)         \
  X(cef_request_context_get_global_context)  \
  X(cef_string_utf16_set)                    \
  X(cef_string_utf16_clear)                  \
  X(cef_string_userfree_utf16_alloc)         \
  X(cef_string_userfree_utf16_free)

// ---- keys ------------------------------------------------------------------
// The keyboard handler and its key event (the runtime asks the handler about
// each key before the page sees it).

#ifdef __cplusplus
extern "C" {
#endif

// Points to a message that lives only for the handler call; copy the MSG if it is needed later.
typedef MSG* cef_event_handle_t;  // the native event: the MSG on Windows

// One key press brings several events: on Windows the press comes as KEYEVENT_RAWKEYDOWN, the
// character it types as KEYEVENT_CHAR, and the release as KEYEVENT_KEYUP. A shortcut that does not
// look at the type would run more than once.
typedef enum {
  KEYEVENT_RAWKEYDOWN = 0,
  KEYEVENT_KEYDOWN = 1,
  KEYEVENT_KEYUP = 2,
  KEYEVENT_CHAR = 3,
  CEF_KEY_EVENT_TYPE_LAST_ = INT_MAX,  // int-sized, every value valid
} cef_key_event_type_t;

// Bits of cef_key_event_t.modifiers (those this program reads, and those the
// runtime sets beside them: test bits, never the whole value).
typedef enum {
  EVENTFLAG_SHIFT_DOWN = 1 << 1,
  // Left Ctrl with Shift can arrive as 4 + 2 + 1024 = 1030, so comparing modifiers with 6 would
  // miss it, while testing bits 4 and 2 finds it.
  EVENTFLAG_CONTROL_DOWN = 1 << 2,
  EVENTFLAG_ALT_DOWN = 1 << 3,
  EVENTFLAG_IS_KEY_PAD = 1 << 9,
  EVENTFLAG_IS_LEFT = 1 << 10,
  EVENTFLAG_IS_RIGHT = 1 << 11,
  // Set while a key is held down and repeats; a command that should run once per press has to skip
  // these events.
  EVENTFLAG_IS_REPEAT = 1 << 13,
  CEF_EVENT_FLAGS_LAST_ = INT_MAX,  // int-sized, every value valid
} cef_event_flags_t;

struct _cef_key_event_t {
  cef_key_event_type_t type;
  uint32_t modifiers;
  int windows_key_code;  // the virtual-key code (the character for KEYEVENT_CHAR)
  int native_key_code;
  // Set for keys that Windows sends as system keys, typically those pressed with Alt.
  int is_system_key;
  // This and the next member are 16 bits each and share one 4-byte slot, at offsets 20 and 22.
  // With no pointers inside, the structure is 28 bytes in both builds.
  char16_t character;
  char16_t unmodified_character;
  // Non-zero while the user is typing into a field, where a shortcut on a plain letter would
  // swallow the text.
  int focus_on_editable_field;
};

// Called on the UI thread; on_pre_key_event answering 1 consumes the event.
struct _cef_keyboard_handler_t {
  cef_base_ref_counted_t base;
  // Instead of consuming the event, a handler can set is_keyboard_shortcut to 1 and answer 0; the
  // key then comes back through on_key_event as a shortcut. os_event is valid only during the
  // call.
  int(CEF_CALLBACK* on_pre_key_event)(cef_keyboard_handler_t* self, cef_browser_t* browser, const cef_key_event_t* event, cef_event_handle_t os_event, int* is_keyboard_shortcut);
  // Comes after the page has had its chance at the key, so a shortcut handled here gives way to
  // the page, while one handled in on_pre_key_event goes first.
  int(CEF_CALLBACK* on_key_event)(cef_keyboard_handler_t* self, cef_browser_t* browser, const cef_key_event_t* event, cef_event_handle_t os_event);
};

#ifdef __cplusplus
}  // extern "C"
#endif
