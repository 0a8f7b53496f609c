/*
 * Makes the C structures through which the embedder reaches the runtime, and the callbacks behind
 * their members. Each New function stores a small piece of data beside the structure, sets the
 * members and ends in Finish; the callbacks get that data back with DataOf. Browser, host and
 * frame objects carry just a browser id and ask the browsers namespace on each call, so they may
 * outlive their browser. Callback and command-line objects share their state with the runtime
 * through a shared_ptr, which is how an answer or an added switch gets back to it.
 */
#include "runtime/browser_objects.h"

#include <atomic>

#include "runtime/browsers.h"
#include "runtime/cef_strings.h"
#include "runtime/ref_counting.h"
#include "runtime/trace.h"
#include "runtime/ui_thread.h"
#include "runtime/unexpected.h"

namespace standin {

// Both strings go straight into std::string, so neither may be null.
void TraceUnexpectedCall(const char* object, const char* member) {
  Trace("unexpected_call", std::string("object=") + object + " member=" + member);
}

namespace {

// Reads the int stored when the object was made. Meant for browser, host and frame objects: a
// request keeps a RequestData in that place, and a command line a shared_ptr, so the type asked of
// DataOf must match the one given to NewRuntimeObject.
template <class T>
int IdOf(T* self) {
  return DataOf<int>(self);
}

// The last step of each New function. CheckFilled gets the structure as it stands at this point,
// so members have to be set before. What is returned is the C structure inside the runtime object,
// from which DataOf later finds the data again.
template <class T, class Data>
T* Finish(RuntimeObject<T, Data>* object, const char* type) {
  CheckFilled(&object->cef, sizeof(T), type);
  return &object->cef;
}

// ---- cef_browser_t -----------------------------------------------------------

int CEF_CALLBACK BrowserIsPopup(cef_browser_t* self) { return browsers::IsPopup(IdOf(self)) ? 1 : 0; }
// Still 1 while on_before_close runs, since the browser leaves the shared table just after that
// call. From then on it is 0, however long the embedder keeps this object.
int CEF_CALLBACK BrowserIsValid(cef_browser_t* self) { return browsers::IsAlive(IdOf(self)) ? 1 : 0; }
// Makes a new host structure on each call, with a count of its own, so the caller has one to
// release each time.
cef_browser_host_t* CEF_CALLBACK BrowserGetHost(cef_browser_t* self) { return NewHostObject(IdOf(self)); }
// The history belongs to the view, which lives on the UI thread: the question is run there and the
// caller waits for the answer.
int CEF_CALLBACK BrowserCanGoBack(cef_browser_t* self) { return browsers::CanGoBack(IdOf(self)) ? 1 : 0; }
// Runs at once on the UI thread and is posted from any other, so elsewhere it returns before the
// page has moved.
void CEF_CALLBACK BrowserGoBack(cef_browser_t* self) { browsers::GoBack(IdOf(self)); }
int CEF_CALLBACK BrowserNo(cef_browser_t*) { return 0; }
void CEF_CALLBACK BrowserReload(cef_browser_t* self) { browsers::Reload(IdOf(self)); }
int CEF_CALLBACK BrowserGetIdentifier(cef_browser_t* self) { return IdOf(self); }
// Compares ids, not pointers: two objects handed out for browser 3 are different structures but
// the same browser. A null argument is never the same.
int CEF_CALLBACK BrowserIsSame(cef_browser_t* self, cef_browser_t* that) {
  bool same = that && IdOf(that) == IdOf(self);
  // Only after its id has been read, because this may drop the last reference to the argument.
  ReleaseArgument(that);
  return same ? 1 : 0;
}
int CEF_CALLBACK BrowserHasDocument(cef_browser_t* self) { return browsers::IsAlive(IdOf(self)) ? 1 : 0; }
// Also serves get_focused_frame: a browser here has one frame, which shares the browser's id. It
// is never null, even for a browser that is gone; the frame's is_valid tells that.
cef_frame_t* CEF_CALLBACK BrowserMainFrame(cef_browser_t* self) { return NewFrameObject(IdOf(self)); }
size_t CEF_CALLBACK BrowserFrameCount(cef_browser_t*) { return 1; }

}  // namespace

// The id is not looked up here and no reference to the browser is taken. An object for a browser
// already gone is still made, and its callbacks then give the answers for an unknown id.
cef_browser_t* NewBrowserObject(int id) {
  auto* o = NewRuntimeObject<cef_browser_t>("cef_browser_t", id);
  cef_browser_t& b = o->cef;
  b.is_valid = BrowserIsValid;
  b.get_host = BrowserGetHost;
  b.can_go_back = BrowserCanGoBack;
  b.go_back = BrowserGoBack;
  b.can_go_forward = BrowserNo;
  STANDIN_UNEXPECTED(b, cef_browser_t, go_forward);
  b.is_loading = BrowserNo;
  b.reload = BrowserReload;
  STANDIN_UNEXPECTED(b, cef_browser_t, reload_ignore_cache);
  STANDIN_UNEXPECTED(b, cef_browser_t, stop_load);
  b.get_identifier = BrowserGetIdentifier;
  b.is_same = BrowserIsSame;
  b.is_popup = BrowserIsPopup;
  b.has_document = BrowserHasDocument;
  b.get_main_frame = BrowserMainFrame;
  b.get_focused_frame = BrowserMainFrame;
  STANDIN_UNEXPECTED(b, cef_browser_t, get_frame_by_identifier);
  STANDIN_UNEXPECTED(b, cef_browser_t, get_frame_by_name);
  b.get_frame_count = BrowserFrameCount;
  STANDIN_UNEXPECTED(b, cef_browser_t, get_frame_identifiers);
  STANDIN_UNEXPECTED(b, cef_browser_t, get_frame_names);
  return Finish(o, "cef_browser_t");
}

// ---- cef_browser_host_t --------------------------------------------------------

namespace {

cef_browser_t* CEF_CALLBACK HostGetBrowser(cef_browser_host_t* self) { return NewBrowserObject(IdOf(self)); }
// Any non-zero force_close counts as forced. The request is posted to the UI thread, so do_close
// never runs inside this call.
void CEF_CALLBACK HostCloseBrowser(cef_browser_host_t* self, int force_close) {
  browsers::Close(IdOf(self), force_close != 0);
}
// Returns 1 when the browser may go: its close was accepted, or the id is no longer known. The
// first call on an open browser starts an unforced close and returns 0, as do calls while that
// close is pending.
int CEF_CALLBACK HostTryCloseBrowser(cef_browser_host_t* self) {
  // TryClose reads the browser map without a lock, as that map belongs to the UI thread. From
  // another thread the call is traced, starts no close and answers 0.
  if (!ui::OnUiThread()) {
    Trace("wrong_thread", "object=cef_browser_host_t member=try_close_browser");
    return 0;
  }
  return browsers::TryClose(IdOf(self));
}
// A non-zero focus is posted to the UI thread and goes to the view's window. Zero is traced and
// changes nothing.
void CEF_CALLBACK HostSetFocus(cef_browser_host_t* self, int focus) { browsers::SetFocus(IdOf(self), focus != 0); }
// Null once the browser has left the shared table.
HWND CEF_CALLBACK HostWindowHandle(cef_browser_host_t* self) { return browsers::WindowOf(IdOf(self)); }
HWND CEF_CALLBACK HostNoWindow(cef_browser_host_t*) { return nullptr; }
int CEF_CALLBACK HostNo(cef_browser_host_t*) { return 0; }
// ClientOf adds a reference while it holds the lock, so the client comes with one that the caller
// must release. Null when the browser is gone.
cef_client_t* CEF_CALLBACK HostGetClient(cef_browser_host_t* self) { return browsers::ClientOf(IdOf(self)); }
cef_request_context_t* CEF_CALLBACK HostRequestContext(cef_browser_host_t*) { return NewRequestContextObject(); }
void CEF_CALLBACK HostPrint(cef_browser_host_t* self) { browsers::Print(IdOf(self)); }
// Gives the level last set, not the factor. It is answered on the UI thread only; elsewhere the
// call is traced and gives 0.0.
double CEF_CALLBACK HostGetZoomLevel(cef_browser_host_t* self) { return browsers::ZoomLevel(IdOf(self)); }
// The page is scaled by 1.2 to the power of level: 0 gives 1, 1 gives 1.2, 2 gives 1.44. From a
// thread other than the UI thread the change is posted, so it takes effect after the return.
void CEF_CALLBACK HostSetZoomLevel(cef_browser_host_t* self, double level) {
  browsers::SetZoomLevel(IdOf(self), level);
}
// Window changes the browser window follows by itself.
void CEF_CALLBACK HostNothing(cef_browser_host_t*) {}
// Traced: a windowed embedder tells the browser when its window moves.
void CEF_CALLBACK HostMoveStarted(cef_browser_host_t* self) { Trace("move_started", "id=" + std::to_string(IdOf(self))); }
cef_runtime_style_t CEF_CALLBACK HostRuntimeStyle(cef_browser_host_t*) { return CEF_RUNTIME_STYLE_DEFAULT; }

}  // namespace

// Each member is either given a callback or named in U, which stands for STANDIN_UNEXPECTED on
// this structure. To support another member, write its callback and take the name out of the U
// list, so that it is set once.
cef_browser_host_t* NewHostObject(int id) {
  auto* o = NewRuntimeObject<cef_browser_host_t>("cef_browser_host_t", id);
  cef_browser_host_t& h = o->cef;
#define U(member) STANDIN_UNEXPECTED(h, cef_browser_host_t, member)
  h.get_browser = HostGetBrowser;
  h.close_browser = HostCloseBrowser;
  h.try_close_browser = HostTryCloseBrowser;
  h.set_focus = HostSetFocus;
  h.get_window_handle = HostWindowHandle;
  h.get_opener_window_handle = HostNoWindow;
  h.has_view = HostNo;
  h.get_client = HostGetClient;
  h.get_request_context = HostRequestContext;
  U(can_zoom); U(zoom); U(get_default_zoom_level);
  h.get_zoom_level = HostGetZoomLevel;
  h.set_zoom_level = HostSetZoomLevel;
  U(run_file_dialog); U(start_download); U(download_image);
  h.print = HostPrint;
  U(print_to_pdf); U(find); U(stop_finding); U(show_dev_tools); U(close_dev_tools);
  U(has_dev_tools); U(send_dev_tools_message); U(execute_dev_tools_method);
  U(add_dev_tools_message_observer); U(get_navigation_entries); U(replace_misspelling);
  U(add_word_to_dictionary);
  h.is_window_rendering_disabled = HostNo;
  // No work is needed: the browser window's procedure fits the view to it on WM_SIZE.
  h.was_resized = HostNothing;
  U(was_hidden);
  h.notify_screen_info_changed = HostNothing;
  U(invalidate); U(send_external_begin_frame); U(send_key_event); U(send_mouse_click_event);
  U(send_mouse_move_event); U(send_mouse_wheel_event); U(send_touch_event);
  U(send_capture_lost_event);
  h.notify_move_or_resize_started = HostMoveStarted;
  U(get_windowless_frame_rate); U(set_windowless_frame_rate); U(ime_set_composition);
  U(ime_commit_text); U(ime_finish_composing_text); U(ime_cancel_composition);
  U(drag_target_drag_enter); U(drag_target_drag_over); U(drag_target_drag_leave);
  U(drag_target_drop); U(drag_source_ended_at); U(drag_source_system_drag_ended);
  U(get_visible_navigation_entry); U(set_accessibility_state); U(set_auto_resize_enabled);
  U(get_extension);
  h.is_background_host = HostNo;
  U(set_audio_muted); U(is_audio_muted);
  h.is_fullscreen = HostNo;
  U(exit_fullscreen); U(can_execute_chrome_command); U(execute_chrome_command);
  h.is_render_process_unresponsive = HostNo;
  h.get_runtime_style = HostRuntimeStyle;
#undef U
  return Finish(o, "cef_browser_host_t");
}

// ---- cef_frame_t ---------------------------------------------------------------

namespace {

int CEF_CALLBACK FrameIsValid(cef_frame_t* self) { return browsers::IsAlive(IdOf(self)) ? 1 : 0; }
int CEF_CALLBACK FrameYes(cef_frame_t*) { return 1; }
cef_string_userfree_t CEF_CALLBACK FrameName(cef_frame_t*) { return nullptr; }  // the main frame: no name
// Derived from the browser id, so each frame object of browser 7 says "main-7" and the embedder
// can compare frames across objects.
cef_string_userfree_t CEF_CALLBACK FrameIdentifier(cef_frame_t* self) {
  return NewUserFree(L"main-" + std::to_wstring(IdOf(self)));
}
cef_frame_t* CEF_CALLBACK FrameParent(cef_frame_t*) { return nullptr; }
// The address the browser was created with until a page is shown, then that page's; empty when the
// browser is gone.
cef_string_userfree_t CEF_CALLBACK FrameUrl(cef_frame_t* self) { return NewUserFree(browsers::UrlOf(IdOf(self))); }
cef_browser_t* CEF_CALLBACK FrameBrowser(cef_frame_t* self) { return NewBrowserObject(IdOf(self)); }

}  // namespace

// Takes the id of the frame's browser, as the two go together one to one. Navigation and script
// members are not served here, so loading goes through the browser object's reload and go_back.
cef_frame_t* NewFrameObject(int id) {
  auto* o = NewRuntimeObject<cef_frame_t>("cef_frame_t", id);
  cef_frame_t& f = o->cef;
#define U(member) STANDIN_UNEXPECTED(f, cef_frame_t, member)
  f.is_valid = FrameIsValid;
  U(undo); U(redo); U(cut); U(copy); U(paste); U(del); U(select_all); U(view_source);
  U(get_source); U(get_text); U(load_request); U(load_url); U(execute_java_script);
  f.is_main = FrameYes;
  f.is_focused = FrameYes;
  f.get_name = FrameName;
  f.get_identifier = FrameIdentifier;
  f.get_parent = FrameParent;
  f.get_url = FrameUrl;
  f.get_browser = FrameBrowser;
  U(get_v8context); U(visit_dom); U(create_urlrequest); U(send_process_message);
#undef U
  return Finish(o, "cef_frame_t");
}

// ---- cef_request_t -------------------------------------------------------------

namespace {

// Holds a copy of the address, so the request stays readable after the navigation call that made
// it has returned.
struct RequestData {
  std::wstring url;
  uint64_t identifier;
};
// Atomic, so that requests made on two threads at once cannot draw the same number. The first one
// gets 1.
std::atomic<uint64_t> g_nextRequest{1};

// Goes with the setters below, none of which is served: a request describes a navigation and
// cannot redirect it.
int CEF_CALLBACK RequestReadOnly(cef_request_t*) { return 1; }
cef_string_userfree_t CEF_CALLBACK RequestUrl(cef_request_t* self) { return NewUserFree(DataOf<RequestData>(self).url); }
cef_string_userfree_t CEF_CALLBACK RequestMethod(cef_request_t*) { return NewUserFree(L"GET"); }
cef_string_userfree_t CEF_CALLBACK RequestNoText(cef_request_t*) { return nullptr; }
cef_referrer_policy_t CEF_CALLBACK RequestReferrerPolicy(cef_request_t*) { return cef_referrer_policy_t{}; }
cef_string_userfree_t CEF_CALLBACK RequestHeader(cef_request_t*, const cef_string_t*) { return nullptr; }
int CEF_CALLBACK RequestFlags(cef_request_t*) { return 0; }
cef_resource_type_t CEF_CALLBACK RequestResourceType(cef_request_t*) { return cef_resource_type_t{}; }  // main frame
cef_transition_type_t CEF_CALLBACK RequestTransition(cef_request_t*) { return cef_transition_type_t{}; }  // link
uint64_t CEF_CALLBACK RequestIdentifier(cef_request_t* self) { return DataOf<RequestData>(self).identifier; }

}  // namespace

// Each call draws a new identifier, so two requests for the same address can be told apart.
cef_request_t* NewRequestObject(const std::wstring& url) {
  auto* o = NewRuntimeObject<cef_request_t>("cef_request_t", RequestData{url, g_nextRequest++});
  cef_request_t& r = o->cef;
#define U(member) STANDIN_UNEXPECTED(r, cef_request_t, member)
  r.is_read_only = RequestReadOnly;
  r.get_url = RequestUrl;
  U(set_url);
  r.get_method = RequestMethod;
  U(set_method); U(set_referrer);
  r.get_referrer_url = RequestNoText;
  r.get_referrer_policy = RequestReferrerPolicy;
  U(get_post_data); U(set_post_data); U(get_header_map); U(set_header_map);
  r.get_header_by_name = RequestHeader;
  U(set_header_by_name); U(set);
  r.get_flags = RequestFlags;
  U(set_flags);
  // The request is for the main frame's page, so its own address is the first party.
  r.get_first_party_for_cookies = RequestUrl;
  U(set_first_party_for_cookies);
  r.get_resource_type = RequestResourceType;
  r.get_transition_type = RequestTransition;
  r.get_identifier = RequestIdentifier;
#undef U
  return Finish(o, "cef_request_t");
}

// ---- cef_request_context_t (the global one) -------------------------------------

namespace {

// Serves is_same and is_sharing_with. Comparing pointers would give the wrong answer, since
// get_request_context makes a new structure each time.
int CEF_CALLBACK ContextIsSame(cef_request_context_t*, cef_request_context_t* other) {
  bool same = other != nullptr;  // there is only the global context
  ReleaseArgument(other);
  return same ? 1 : 0;
}
int CEF_CALLBACK ContextIsGlobal(cef_request_context_t*) { return 1; }
cef_string_userfree_t CEF_CALLBACK ContextCachePath(cef_request_context_t*) { return nullptr; }

}  // namespace

// The stored 0 is a placeholder: no callback here reads it, as there is one context and nothing to
// look up.
cef_request_context_t* NewRequestContextObject() {
  auto* o = NewRuntimeObject<cef_request_context_t>("cef_request_context_t", 0);
  cef_request_context_t& c = o->cef;
  // The context structure begins with the preference manager's, whose members are function
  // pointers too and have to be filled as well.
  cef_preference_manager_t& p = c.base;
  STANDIN_UNEXPECTED(p, cef_preference_manager_t, has_preference);
  STANDIN_UNEXPECTED(p, cef_preference_manager_t, get_preference);
  STANDIN_UNEXPECTED(p, cef_preference_manager_t, get_all_preferences);
  STANDIN_UNEXPECTED(p, cef_preference_manager_t, can_set_preference);
  STANDIN_UNEXPECTED(p, cef_preference_manager_t, set_preference);
#define U(member) STANDIN_UNEXPECTED(c, cef_request_context_t, member)
  c.is_same = ContextIsSame;
  c.is_sharing_with = ContextIsSame;
  c.is_global = ContextIsGlobal;
  U(get_handler);
  c.get_cache_path = ContextCachePath;
  U(get_cookie_manager); U(register_scheme_handler_factory); U(clear_scheme_handler_factories);
  U(clear_certificate_exceptions); U(clear_http_auth_credentials); U(close_all_connections);
  U(resolve_host); U(load_extension); U(did_load_extension); U(has_extension); U(get_extensions);
  U(get_extension); U(get_media_router); U(get_website_setting); U(set_website_setting);
  U(get_content_setting); U(set_content_setting); U(set_chrome_color_scheme);
  U(get_chrome_color_scheme_mode); U(get_chrome_color_scheme_color); U(get_chrome_color_scheme_variant);
#undef U
  return Finish(o, "cef_request_context_t");
}

// ---- cef_sslinfo_t, cef_auth_callback_t, cef_callback_t ----------------------------

namespace {

// No status bits and no certificate: the embedder has to judge by the error code and address that
// on_certificate_error passes beside this object.
cef_cert_status_t CEF_CALLBACK SslStatus(cef_sslinfo_t*) { return cef_cert_status_t{}; }
cef_x509certificate_t* CEF_CALLBACK SslCertificate(cef_sslinfo_t*) { return nullptr; }

using Answer = std::shared_ptr<CallbackAnswer>;
// Notes that the embedder went on; the user name and password are not read.
void CEF_CALLBACK AuthContinue(cef_auth_callback_t* self, const cef_string_t*, const cef_string_t*) {
  DataOf<Answer>(self)->continued = true;
}
void CEF_CALLBACK AuthCancel(cef_auth_callback_t* self) { DataOf<Answer>(self)->cancelled = true; }
// AllowCertificateError looks at this flag as soon as on_certificate_error returns, and lets the
// page through only if that call also returned non-zero. Continuing later sets the flag but no
// longer changes the outcome.
void CEF_CALLBACK CallbackContinue(cef_callback_t* self) { DataOf<Answer>(self)->continued = true; }
void CEF_CALLBACK CallbackCancel(cef_callback_t* self) { DataOf<Answer>(self)->cancelled = true; }

}  // namespace

cef_sslinfo_t* NewSslInfoObject() {
  auto* o = NewRuntimeObject<cef_sslinfo_t>("cef_sslinfo_t", 0);
  o->cef.get_cert_status = SslStatus;
  o->cef.get_x509certificate = SslCertificate;
  return Finish(o, "cef_sslinfo_t");
}

// The object shares the answer, so cancel or cont can still write to it after the call that handed
// it over has returned.
cef_auth_callback_t* NewAuthCallbackObject(std::shared_ptr<CallbackAnswer> answer) {
  auto* o = NewRuntimeObject<cef_auth_callback_t>("cef_auth_callback_t", std::move(answer));
  o->cef.cont = AuthContinue;
  o->cef.cancel = AuthCancel;
  return Finish(o, "cef_auth_callback_t");
}

// The caller keeps its own pointer to the same answer and reads there what the embedder did,
// without needing this object any more.
cef_callback_t* NewCallbackObject(std::shared_ptr<CallbackAnswer> answer) {
  auto* o = NewRuntimeObject<cef_callback_t>("cef_callback_t", std::move(answer));
  o->cef.cont = CallbackContinue;
  o->cef.cancel = CallbackCancel;
  return Finish(o, "cef_callback_t");
}

// ---- cef_command_line_t -----------------------------------------------------------

namespace {

using LineState = std::shared_ptr<CommandLineState>;
// Returns a reference into the shared state, so what the embedder appends is seen by everyone who
// holds that state.
SwitchLine& LineOf(cef_command_line_t* self) { return DataOf<LineState>(self)->line; }
// Read afresh on each call: clearing the flag in the state closes every object that shares it to
// changes, at once.
bool Usable(cef_command_line_t* self) { return DataOf<LineState>(self)->usable; }

int CEF_CALLBACK LineIsValid(cef_command_line_t* self) { return Usable(self) ? 1 : 0; }
int CEF_CALLBACK LineIsReadOnly(cef_command_line_t* self) { return Usable(self) ? 0 : 1; }
// The copy gets a state of its own whose usable starts true. It can be changed even if the
// original no longer can, and changes to it do not reach the original.
cef_command_line_t* CEF_CALLBACK LineCopy(cef_command_line_t* self) {
  auto copy = std::make_shared<CommandLineState>(LineOf(self));
  return NewCommandLineObject(copy);
}
// Reading does not ask for usable: this and the other getters go on working after changes are shut
// off.
cef_string_userfree_t CEF_CALLBACK LineString(cef_command_line_t* self) {
  return NewUserFree(LineOf(self).CommandLineString());
}
cef_string_userfree_t CEF_CALLBACK LineProgram(cef_command_line_t* self) { return NewUserFree(LineOf(self).Program()); }
int CEF_CALLBACK LineHasSwitches(cef_command_line_t* self) { return LineOf(self).Switches().empty() ? 0 : 1; }
int CEF_CALLBACK LineHasSwitch(cef_command_line_t* self, const cef_string_t* name) {
  return LineOf(self).Has(TextOf(name)) ? 1 : 0;
}
// An empty value comes back as null, so use has_switch to learn whether a switch is there at all.
cef_string_userfree_t CEF_CALLBACK LineSwitchValue(cef_command_line_t* self, const cef_string_t* name) {
  std::wstring value = LineOf(self).Value(TextOf(name));
  return value.empty() ? nullptr : NewUserFree(value);
}
// Every switch the embedder appends is traced as it comes, so that a test
// sees each call, also one the line itself makes no difference for.
void CEF_CALLBACK LineAppendSwitch(cef_command_line_t* self, const cef_string_t* name) {
  // Traced before the check: a switch that comes too late shows up with usable=0 and leaves the
  // line as it was.
  Trace("append_switch", "usable=" + std::string(Usable(self) ? "1" : "0") + " name=" + Utf8(TextOf(name)));
  if (Usable(self)) LineOf(self).Append(TextOf(name));
}
void CEF_CALLBACK LineAppendSwitchWithValue(cef_command_line_t* self, const cef_string_t* name,
                                            const cef_string_t* value) {
  Trace("append_switch", "usable=" + std::string(Usable(self) ? "1" : "0") + " name=" + Utf8(TextOf(name)) +
                             " value=" + Utf8(TextOf(value)));
  if (Usable(self)) LineOf(self).Append(TextOf(name), TextOf(value));
}
int CEF_CALLBACK LineHasArguments(cef_command_line_t* self) { return LineOf(self).Arguments().empty() ? 0 : 1; }
// Unlike the switches, an argument leaves no trace, and one that comes when the line is not usable
// is dropped silently.
void CEF_CALLBACK LineAppendArgument(cef_command_line_t* self, const cef_string_t* argument) {
  if (Usable(self)) LineOf(self).AppendArgument(TextOf(argument));
}

}  // namespace

// The state is shared, not copied. A caller that keeps its own pointer can read the appended
// switches from it afterwards, and can clear usable to end the embedder's right to change the
// line.
cef_command_line_t* NewCommandLineObject(std::shared_ptr<CommandLineState> state) {
  auto* o = NewRuntimeObject<cef_command_line_t>("cef_command_line_t", std::move(state));
  cef_command_line_t& c = o->cef;
#define U(member) STANDIN_UNEXPECTED(c, cef_command_line_t, member)
  c.is_valid = LineIsValid;
  c.is_read_only = LineIsReadOnly;
  c.copy = LineCopy;
  U(init_from_argv); U(init_from_string); U(reset); U(get_argv);
  c.get_command_line_string = LineString;
  c.get_program = LineProgram;
  U(set_program);
  c.has_switches = LineHasSwitches;
  c.has_switch = LineHasSwitch;
  c.get_switch_value = LineSwitchValue;
  U(get_switches);
  c.append_switch = LineAppendSwitch;
  c.append_switch_with_value = LineAppendSwitchWithValue;
  c.has_arguments = LineHasArguments;
  U(get_arguments);
  c.append_argument = LineAppendArgument;
  U(prepend_wrapper);
#undef U
  return Finish(o, "cef_command_line_t");
}

}  // namespace standin
