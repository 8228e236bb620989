/*
 * Implements the Win32 main window as a modeless dialog: Create passes `this` to Proc, which
 * stores it in DWLP_USER at WM_INITDIALOG and hands every later message to Handle. Button and box
 * clicks go through Command into RunCommand, which runs one command at a time and none after
 * close; Close goes through RunClose, which releases the context, destroys the window and wakes
 * Run's loop so that it ends. A dropped file waits in droppedFile_ until a posted kLoadDroppedFile
 * loads it. The WindowControls methods read and set controls by id and do nothing, or answer empty
 * or false, once hwnd_ is null.
 */
#include "win32/MainDialog.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "app/WindowCommands.h"
#include "app/WindowTitle.h"
#include "base/MessageCatalogue.h"
#include "platform/windows/Wide.h"
#include "transfer/TransferContext.h"
#include "win32/Resource.h"

namespace zab::win32 {

using win::Narrow;
using win::Widen;

MainDialog::MainDialog(const UserFiles& files, UserInterface* ui)
    : context_(std::make_unique<TransferContext>(files)) {
  // With no `ui`, questions go to prompter_, a member that lives as long as the dialog and so
  // outlasts context_.
  context_->ui = ui ? ui : &prompter_;
}

MainDialog::~MainDialog() {
  prompter_.ProgressDone();
  // RunClose nulls hwnd_ after destroying the window, so this only destroys a window that was
  // never closed through Close.
  if (hwnd_) DestroyWindow(hwnd_);
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
}

bool MainDialog::Create(int show) {
  // The last argument reaches Proc as the lParam of WM_INITDIALOG.
  hwnd_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MAIN), nullptr, Proc,
                             reinterpret_cast<LPARAM>(this));
  if (!hwnd_) return false;
  ShowWindow(hwnd_, show);
  return true;
}

void MainDialog::Run() {
  MSG msg;
  // closed_ is checked before each wait; the WM_NULL that RunClose posts makes GetMessageW return
  // so the check can end the loop. GetMessageW's 0 (WM_QUIT) and -1 (error) also end it.
  while (!closed_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Tab, Enter and Escape go to the dialog the message is for (this window or one in front).
    const HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    // A thread message such as that WM_NULL has no hwnd and skips the dialog routing.
    if (top && IsDialogMessageW(top, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

INT_PTR CALLBACK MainDialog::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<MainDialog*>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    self->hwnd_ = hwnd;
    self->Initialise();
    // FALSE keeps the dialog manager from moving the focus that Initialise has just set.
    return FALSE;  // the focus is on Load already
  }
  // Messages that come before WM_INITDIALOG find no pointer here and get FALSE, the default
  // handling.
  auto* self = reinterpret_cast<MainDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  return self ? self->Handle(message, wParam, lParam) : FALSE;
}

void MainDialog::Initialise() {
  prompter_.SetOwner(hwnd_);
  // The About entry at the end of the system menu, when its text is there.
  wchar_t entry[128] = {};
  // LoadStringW returns 0 when the string is not in the resources, and then no separator or entry
  // is added.
  if (LoadStringW(GetModuleHandleW(nullptr), IDS_ABOUTBOX, entry, 128) > 0) {
    if (HMENU menu = GetSystemMenu(hwnd_, FALSE)) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, entry);
    }
  }
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // Handles from LoadImageW without LR_SHARED belong to the dialog, which is why the destructor
  // destroys both icons.
  bigIcon_ =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  smallIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  FitBoxCaptions();
  StartWindow(*context_, *this);
  SetFocus(Control(kButtonLoad));
}

void MainDialog::FitBoxCaptions() {
  // Each box and the dialog-unit column of the next control to its right.
  const struct {
    int id;
    int rightLimit;
  } boxes[] = {{kCheckLedConvert, 105}, {kCheckTorqueConvert, 170}, {kCheckFaceConvert, 105},
               {kCheckStartWait, 170},  {kCheckFlashAir, 105},      {kCheckCallWait, 271}};
  const HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
  const HDC dc = GetDC(hwnd_);
  const HGDIOBJ old = SelectObject(dc, font);
  for (const auto& box : boxes) {
    const HWND control = Control(box.id);
    RECT place;
    GetWindowRect(control, &place);
    // Turns the screen rectangle into dialog client coordinates, the RECT read as its two corner
    // POINTs.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&place), 2);
    const std::wstring caption = Widen(FieldText(box.id));
    SIZE text{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    // The check mark, the gap the button leaves after it, and the caption.
    const int wanted = GetSystemMetrics(SM_CXMENUCHECK) + 2 * GetSystemMetrics(SM_CXEDGE) + text.cx;
    // Say the check is 13 px, each edge 2 px and the caption 80 px: wanted is 97, and a box 90 px
    // wide is widened.
    if (wanted <= place.right - place.left) continue;
    RECT limit{box.rightLimit, 0, 0, 0};
    MapDialogRect(hwnd_, &limit);
    // The box never passes the next control's column, so a caption wider than that room stays cut.
    const int right = std::min<LONG>(place.left + wanted, limit.left);
    SetWindowPos(control, nullptr, 0, 0, right - place.left, place.bottom - place.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The dialog's original font goes back into the DC before it is released.
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
}

INT_PTR MainDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Buttons and boxes say BN_CLICKED; Enter and Escape come as a command with no control.
      if (HIWORD(wParam) == BN_CLICKED || lParam == 0) Command(LOWORD(wParam));
      return TRUE;
    case WM_CLOSE: RunClose(); return TRUE;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of a system command, so they are masked before
      // comparing.
      if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
        if (!closed_) {
          DialogBoxParamW(
              GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUTBOX), hwnd_,
              [](HWND about, UINT m, WPARAM w, LPARAM) -> INT_PTR {
                if (m == WM_INITDIALOG) return TRUE;
                if (m == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
                  EndDialog(about, LOWORD(w));
                  return TRUE;
                }
                return FALSE;
              },
              0);
        }
        return TRUE;
      }
      return FALSE;
    case WM_QUERYDRAGICON:
      // The application icon also stands for the window while it is dragged minimised (one of
      // the few messages whose answer a dialog procedure returns itself).
      return reinterpret_cast<INT_PTR>(bigIcon_);
    case WM_PAINT:
      if (IsIconic(hwnd_)) {
        // Minimised, the window shows the application icon centred in what remains of it.
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(hwnd_, &paint);
        RECT client;
        GetClientRect(hwnd_, &client);
        // With a 36 px client and a 32 px icon: (36 - 32 + 1) / 2 = 2 px from each edge.
        const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
        DrawIcon(dc, x, y, bigIcon_);
        EndPaint(hwnd_, &paint);
        return TRUE;
      }
      return FALSE;
    case WM_DROPFILES: DropFiles(reinterpret_cast<HDROP>(wParam)); return TRUE;
    case kLoadDroppedFile: {
      // Cleared after the move so a second kLoadDroppedFile finds an empty path and loads nothing.
      const std::string path = std::move(droppedFile_);
      droppedFile_.clear();
      if (!path.empty()) OpenFile(path);
      return TRUE;
    }
    default: return FALSE;
  }
}

void MainDialog::Command(int id) {
  switch (id) {
    case kButtonLoad: RunCommand([this](TransferContext& c) { LoadCommand(c, *this); }); break;
    case kButtonConvert:
      RunCommand([this](TransferContext& c) { ConvertCommand(c, *this); });
      break;
    case kButtonWrite: RunCommand([this](TransferContext& c) { WriteCommand(c, *this); }); break;
    case kButtonDirectRun:
      RunCommand([this](TransferContext& c) { DirectRunCommand(c, *this); });
      break;
    case kButtonFolderSetting:
      RunCommand([this](TransferContext& c) { FolderSettingCommand(c, *this); });
      break;
    case kButtonRemoteSetting:
      RunCommand([this](TransferContext& c) { RemoteSettingCommand(c, *this); });
      break;
    case kButtonClose: RunClose(); break;
    // Only these two boxes run a command when clicked; the other boxes' clicks fall to default and
    // do nothing here.
    case kCheckTorqueConvert:
    case kCheckStartWait:
      RunCommand([this, id](TransferContext&) { OptionBoxClicked(*this, id); });
      break;
    default: break;
  }
}

template <typename Fn>
void MainDialog::RunCommand(Fn command) {
  // busy_ stops a second command, such as a second click on Load, arriving while the first pumps
  // messages in a progress display or message box.
  if (closed_ || !context_ || busy_) return;
  busy_ = true;
  command(*context_);
  busy_ = false;
}

bool MainDialog::RunClose() {
  if (closed_) return true;
  // A Close while a command runs is refused and the window stays open.
  if (busy_ || !context_) return false;
  busy_ = true;
  const bool close = CloseCommand(*context_, *this);
  busy_ = false;
  if (!close) return false;
  closed_ = true;
  // The context is released before the window, so context() is already null when the window goes.
  context_.reset();
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  // Wakes the loop in Run, which ends now.
  PostMessageW(nullptr, WM_NULL, 0, 0);
  return true;
}

void MainDialog::DropFiles(HDROP drop) {
  std::vector<std::string> paths;
  // 0xFFFFFFFF as index asks for the number of dropped files.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The length excludes the terminator, so the buffer takes one more and is cut back afterwards.
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(length);
    paths.push_back(Narrow(path));
  }
  // The drop is released before any loading, so the program it came from is not held while the
  // file loads.
  DragFinish(drop);
  if (closed_) return;
  if (const std::optional<std::string> file = DroppedFileToLoad(paths)) {
    droppedFile_ = *file;
    // Only one path waits; a second drop before the message arrives replaces the first.
    PostMessageW(hwnd_, kLoadDroppedFile, 0, 0);
  }
}

void MainDialog::OpenFile(const std::string& path) {
  // Capturing `path` by reference holds because RunCommand calls the command before returning.
  RunCommand([this, &path](TransferContext& c) { LoadFile(c, *this, path); });
}

void MainDialog::ShowLoadedFile(const std::string& path) {
  if (hwnd_) SetWindowTextW(hwnd_, Widen(WindowCaption(path)).c_str());
}

void MainDialog::SetStatusLine(const std::string& text) {
  const HWND line = Control(kStatusLine);
  if (!line) return;
  std::wstring wide = Widen(text);
  SetWindowTextW(line, wide.c_str());
  // The start of a long line shows; the whole line shows as the field's tooltip.
  SendMessageW(line, EM_SETSEL, 0, 0);
  SendMessageW(line, EM_SCROLLCARET, 0, 0);
  // The size without the last member, which both versions of the common controls accept.
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(line);
  tool.lpszText = wide.data();  // copied by the tooltip
  // The tooltip is made with the first status line; later lines only update its text.
  if (!statusTip_) {
    statusTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    // When the tooltip cannot be made the line still shows, and the next call tries again.
    if (!statusTip_) return;
    // A maximum width makes the tooltip wrap a long line instead of showing it on one row.
    SendMessageW(statusTip_, TTM_SETMAXTIPWIDTH, 0, 600);
    SendMessageW(statusTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    SendMessageW(statusTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

bool MainDialog::IsChecked(int id) const {
  // A box in its third, undetermined state counts as checked as well.
  return hwnd_ && IsDlgButtonChecked(hwnd_, id) != BST_UNCHECKED;
}

void MainDialog::SetChecked(int id, bool checked) {
  if (hwnd_) CheckDlgButton(hwnd_, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

std::string MainDialog::FieldText(int id) const {
  const HWND field = Control(id);
  if (!field) return {};
  const int length = GetWindowTextLengthW(field);
  // Room for the terminator GetWindowTextW writes; it may copy fewer characters than the length
  // reported, so the text is cut to what it copied.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(field, text.data(), length + 1);
  text.resize(static_cast<size_t>(got < 0 ? 0 : got));
  return Narrow(text);
}

void MainDialog::SetFieldText(int id, const std::string& text) {
  if (const HWND field = Control(id)) SetWindowTextW(field, Widen(text).c_str());
}

bool MainDialog::IsEnabled(int id) const {
  const HWND control = Control(id);
  return control && IsWindowEnabled(control);
}

void MainDialog::SetEnabled(int id, bool enabled) {
  const HWND control = Control(id);
  if (!control) return;
  // A button about to be disabled gives up the focus first, so that the keyboard keeps working.
  if (!enabled && GetFocus() == control) {
    // With wParam 0 and lParam FALSE, WM_NEXTDLGCTL moves the focus to the next tab-stop control.
    SendMessageW(hwnd_, WM_NEXTDLGCTL, 0, FALSE);
  }
  EnableWindow(control, enabled);
}

}  // namespace zab::win32
