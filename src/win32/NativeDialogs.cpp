#include "win32/NativeDialogs.h"

#include <commctrl.h>
#include <shobjidl.h>

#include <climits>
#include <optional>
#include <vector>

#include "base/MessageCatalogue.h"
#include "platform/Paths.h"
#include "platform/windows/Wide.h"
#include "win32/Resource.h"

namespace zab::win32 {
namespace {

using win::Narrow;
using win::Widen;

// "\n" as the edit and static controls want it.
std::wstring WithCrLf(const std::string& text) {
  std::wstring out;
  for (wchar_t c : Widen(text)) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

std::string WindowTextOf(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(got < 0 ? 0 : got));
  return Narrow(text);
}

// Releases a COM interface when it goes out of scope.
template <typename T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
};

// Hands the file the person chose to the request's confirmChoice before the dialog closes: the
// replace question of Write is asked there, and a No keeps the dialog open.
class ConfirmingEvents : public IFileDialogEvents {
 public:
  explicit ConfirmingEvents(const FileDialogRequest& request) : request_(request) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IFileDialogEvents) {
      *object = static_cast<IFileDialogEvents*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // lives on the stack

  HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog* dialog) override {
    if (!request_.confirmChoice) return S_OK;
    Com<IShellItem> item;
    if (FAILED(dialog->GetResult(&item.p))) return S_OK;
    PWSTR path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) return S_OK;
    const std::string chosen = Narrow(std::wstring(path));
    CoTaskMemFree(path);
    return request_.confirmChoice(chosen) ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*, IShellItem*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*,
                                             FDE_SHAREVIOLATION_RESPONSE*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*,
                                        FDE_OVERWRITE_RESPONSE*) override {
    return S_OK;
  }

 private:
  const FileDialogRequest& request_;
  ULONG references_ = 1;
};

// The answer of a box closed by `pressed`; a box closed without a button (Escape, the close box)
// answers as its way out: OK, No or Cancel.
Answer AnswerOf(int pressed, Buttons buttons) {
  switch (pressed) {
    case IDOK: return Answer::Ok;
    case IDYES: return Answer::Yes;
    case IDNO: return Answer::No;
    default: break;
  }
  if (buttons == Buttons::Ok) return Answer::Ok;
  if (buttons == Buttons::YesNo) return Answer::No;
  return Answer::Cancel;
}

// A box with the reason beneath the text and a details area: a task dialog (Common Controls 6,
// which the manifest asks for) with the message box's title, buttons, icon and default answer.
// The reason is its footer, always shown; the details, one a line, are its expandable area.
// nullopt when the task dialog could not be shown.
std::optional<Answer> ShowTaskDialog(HWND owner, const MessageBoxContent& content) {
  const std::wstring text = WithCrLf(content.text);
  const std::wstring reason = WithCrLf(content.extras.reason);
  std::string joined;
  for (const std::string& line : content.extras.details) {
    if (!joined.empty()) joined += '\n';
    joined += line;
  }
  const std::wstring details = WithCrLf(joined);

  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = owner;
  config.hInstance = GetModuleHandleW(nullptr);
  config.pszWindowTitle = kMessageTitle;
  config.pszContent = text.c_str();
  if (!reason.empty()) config.pszFooter = reason.c_str();
  if (!details.empty()) {
    config.pszExpandedInformation = details.c_str();
    config.pszCollapsedControlText = L"詳細を表示";
    config.pszExpandedControlText = L"詳細を隠す";
  }
  // As MessageBoxW: the first button is the default, and only a box with a way out (OK alone, or
  // a Cancel button) closes on Escape and its close box.
  switch (content.buttons) {
    case Buttons::Ok:
      config.dwCommonButtons = TDCBF_OK_BUTTON;
      config.nDefaultButton = IDOK;
      config.dwFlags |= TDF_ALLOW_DIALOG_CANCELLATION;
      break;
    case Buttons::OkCancel:
      config.dwCommonButtons = TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
      config.nDefaultButton = IDOK;
      break;
    case Buttons::YesNo:
      config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
      config.nDefaultButton = IDYES;
      break;
    case Buttons::YesNoCancel:
      config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON;
      config.nDefaultButton = IDYES;
      break;
  }
  switch (content.icon) {
    case Icon::Error: config.pszMainIcon = TD_ERROR_ICON; break;
    case Icon::Warning: config.pszMainIcon = TD_WARNING_ICON; break;
    case Icon::Information: config.pszMainIcon = TD_INFORMATION_ICON; break;
    case Icon::Question:
      // The task dialog has no question icon of its own: the system's, as MessageBoxW shows it.
      config.dwFlags |= TDF_USE_HICON_MAIN;
      config.hMainIcon = LoadIconW(nullptr, IDI_QUESTION);
      break;
  }
  // In front when it opens, as MB_SETFOREGROUND has the message box.
  config.pfCallback = [](HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR) -> HRESULT {
    if (notification == TDN_CREATED) SetForegroundWindow(dialog);
    return S_OK;
  };
  int pressed = 0;
  if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return std::nullopt;
  return AnswerOf(pressed, content.buttons);
}

}  // namespace

Answer ShowMessageBox(HWND owner, const MessageBoxContent& content) {
  if (!content.extras.empty()) {
    if (const std::optional<Answer> answer = ShowTaskDialog(owner, content)) return *answer;
  }
  UINT style = MB_DEFBUTTON1 | (owner ? MB_APPLMODAL : MB_TASKMODAL) | MB_SETFOREGROUND;
  switch (content.buttons) {
    case Buttons::Ok: style |= MB_OK; break;
    case Buttons::OkCancel: style |= MB_OKCANCEL; break;
    case Buttons::YesNo: style |= MB_YESNO; break;
    case Buttons::YesNoCancel: style |= MB_YESNOCANCEL; break;
  }
  switch (content.icon) {
    case Icon::Error: style |= MB_ICONERROR; break;
    case Icon::Warning: style |= MB_ICONWARNING; break;
    case Icon::Information: style |= MB_ICONINFORMATION; break;
    case Icon::Question: style |= MB_ICONQUESTION; break;
  }
  // Where no task dialog could be shown, the reason and details go beneath the text.
  std::string whole = content.text;
  if (!content.extras.reason.empty()) whole += "\n\n" + content.extras.reason;
  for (const std::string& line : content.extras.details) whole += "\n" + line;
  const std::wstring text = WithCrLf(whole);
  return AnswerOf(MessageBoxW(owner, text.c_str(), kMessageTitle, style), content.buttons);
}

std::optional<std::string> ShowFileDialog(HWND owner, const FileDialogRequest& request) {
  const bool save = request.kind == FileDialogKind::Save;
  Com<IFileDialog> dialog;
  HRESULT made;
  if (save) {
    made = CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                            reinterpret_cast<void**>(&dialog.p));
  } else {
    made = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                            reinterpret_cast<void**>(&dialog.p));
  }
  if (FAILED(made) || !dialog.p) return std::nullopt;

  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST;
  // Replacing a file is asked about by the command (confirmChoice), which knows the exceptions.
  options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_OVERWRITEPROMPT);
  if (request.mustExist) {
    options |= FOS_FILEMUSTEXIST;
  } else {
    options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_FILEMUSTEXIST);
  }
  dialog->SetOptions(options);

  std::vector<std::wstring> texts;
  texts.reserve(request.filters.size() * 2);
  for (const auto& [label, pattern] : request.filters) {
    texts.push_back(Widen(label));
    texts.push_back(Widen(pattern));
  }
  std::vector<COMDLG_FILTERSPEC> fileTypes;
  for (size_t i = 0; i + 1 < texts.size(); i += 2) {
    fileTypes.push_back({texts[i].c_str(), texts[i + 1].c_str()});
  }
  if (!fileTypes.empty())
    dialog->SetFileTypes(static_cast<UINT>(fileTypes.size()), fileTypes.data());
  if (!request.defaultExtension.empty()) {
    dialog->SetDefaultExtension(Widen(request.defaultExtension).c_str());
  }
  if (save) dialog->SetOkButtonLabel(L"保存");

  // The starting place: a folder as it is; a file's own folder, with its name in the name field.
  if (!request.initialName.empty()) {
    std::string folder;
    std::string name;
    if (KindOfPath(request.initialName) == PathKind::Folder) {
      folder = request.initialName;
    } else {
      folder = FolderOf(request.initialName);
      name = FileNameOf(request.initialName);
    }
    if (!folder.empty() && KindOfPath(folder) == PathKind::Folder) {
      std::wstring wide = Widen(folder);
      for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
      }
      Com<IShellItem> item;
      if (SUCCEEDED(SHCreateItemFromParsingName(wide.c_str(), nullptr, IID_IShellItem,
                                                reinterpret_cast<void**>(&item.p)))) {
        dialog->SetFolder(item.p);
      }
    }
    if (!name.empty()) dialog->SetFileName(Widen(name).c_str());
  }

  ConfirmingEvents events(request);
  DWORD cookie = 0;
  const bool advised = SUCCEEDED(dialog->Advise(&events, &cookie));
  const HRESULT shown = dialog->Show(owner);
  if (advised) dialog->Unadvise(cookie);
  if (FAILED(shown)) return std::nullopt;
  Com<IShellItem> result;
  if (FAILED(dialog->GetResult(&result.p))) return std::nullopt;
  PWSTR path = nullptr;
  if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;
  std::string chosen = Narrow(std::wstring(path));
  CoTaskMemFree(path);
  return chosen;
}

namespace {

INT_PTR CALLBACK PickerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* picker = reinterpret_cast<RecognitionWordRequest*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      picker = reinterpret_cast<RecognitionWordRequest*>(lParam);
      const HWND list = GetDlgItem(hwnd, IDC_PICKER_LIST);
      for (const std::string& item : picker->Items()) {
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
      }
      EnableWindow(list, picker->ListEnabled());
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(picker->SelectedIndex()), 0);
      SetDlgItemTextW(hwnd, IDC_PICKER_NUMBER, Widen(picker->FieldText()).c_str());
      SetFocus(picker->ListEnabled() ? list : GetDlgItem(hwnd, IDC_PICKER_NUMBER));
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const HWND field = GetDlgItem(hwnd, IDC_PICKER_NUMBER);
      if (id == IDC_PICKER_LIST && HIWORD(wParam) == CBN_SELCHANGE) {
        const int index =
            static_cast<int>(SendMessageW(GetDlgItem(hwnd, IDC_PICKER_LIST), CB_GETCURSEL, 0, 0));
        if (index >= 0) {
          picker->SetFieldText(WindowTextOf(field));
          picker->Select(index);
          SetWindowTextW(field, Widen(picker->FieldText()).c_str());
        }
        return TRUE;
      }
      if (id == IDOK) {
        picker->SetFieldText(WindowTextOf(field));
        if (picker->Accept()) {
          EndDialog(hwnd, IDOK);
        } else {
          // The model has said what is wrong; the number is to be typed again.
          SetFocus(field);
          SendMessageW(field, EM_SETSEL, 0, -1);
        }
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(hwnd, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}

// The card-address dialog's state while it is up.
struct CardAddressState {
  CardAddressRequest& request;
  bool filling = false;  // the dialog sets the field itself: no typing to forward
};

void SetCardField(HWND dialog, CardAddressState& state, int id, const std::string& text) {
  state.filling = true;
  SetDlgItemTextW(dialog, id, Widen(text).c_str());
  state.filling = false;
}

// The model's result line, shown from its start.
void ShowCardResult(HWND dialog, CardAddressState& state) {
  SetCardField(dialog, state, IDC_CARD_RESULT, state.request.ResultLine());
  SendDlgItemMessageW(dialog, IDC_CARD_RESULT, EM_SETSEL, 0, 0);
  SendDlgItemMessageW(dialog, IDC_CARD_RESULT, EM_SCROLLCARET, 0, 0);
}

// The field's text to the model, and the model's result line back.
void ForwardCardAddress(HWND dialog, CardAddressState& state) {
  state.request.SetAddressText(WindowTextOf(GetDlgItem(dialog, IDC_CARD_ADDRESS)));
  ShowCardResult(dialog, state);
}

// A refused address has been said to be so: it is to be typed again.
void RetypeCardAddress(HWND dialog) {
  const HWND field = GetDlgItem(dialog, IDC_CARD_ADDRESS);
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
  SendMessageW(field, EM_SETSEL, 0, -1);
}

INT_PTR CALLBACK CardAddressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<CardAddressState*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      state = reinterpret_cast<CardAddressState*>(lParam);
      SetWindowTextW(hwnd, Widen(std::string(MessageText(MessageId::CardAddressTitle))).c_str());
      SetCardField(hwnd, *state, IDC_CARD_LABEL,
                   std::string(MessageText(MessageId::CardAddressLabel)));
      SetCardField(hwnd, *state, IDC_CARD_TEST,
                   std::string(MessageText(MessageId::CardTestButton)));
      SetCardField(hwnd, *state, IDC_CARD_NOTE, std::string(MessageText(MessageId::CardTestNote)));
      SetCardField(hwnd, *state, IDC_CARD_ADDRESS, state->request.AddressText());
      ShowCardResult(hwnd, *state);
      const HWND field = GetDlgItem(hwnd, IDC_CARD_ADDRESS);
      SetFocus(field);
      SendMessageW(field, EM_SETSEL, 0, -1);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      if (!state) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_CARD_ADDRESS:
          // Typing: the model hears of every change (and drops the line of an earlier test).
          if (HIWORD(wParam) == EN_CHANGE && !state->filling) ForwardCardAddress(hwnd, *state);
          return TRUE;
        case IDC_CARD_TEST: {
          ForwardCardAddress(hwnd, *state);
          const bool ran = state->request.Test();
          ShowCardResult(hwnd, *state);
          if (!ran) RetypeCardAddress(hwnd);
          return TRUE;
        }
        case IDOK:
          ForwardCardAddress(hwnd, *state);
          if (state->request.Accept()) {
            EndDialog(hwnd, IDOK);
          } else {
            RetypeCardAddress(hwnd);
          }
          return TRUE;
        case IDCANCEL: EndDialog(hwnd, IDCANCEL); return TRUE;
        default: return FALSE;
      }
    }
    default: return FALSE;
  }
}

}  // namespace

bool ShowCardAddressDialog(HWND owner, CardAddressRequest& request) {
  CardAddressState state{request};
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CARD_ADDRESS), owner,
                         CardAddressProc, reinterpret_cast<LPARAM>(&state)) == IDOK;
}

bool ShowPickerDialog(HWND owner, RecognitionWordRequest& picker) {
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PICKER), owner, PickerProc,
                         reinterpret_cast<LPARAM>(&picker)) == IDOK;
}

ProgressDialog::~ProgressDialog() { Close(); }

INT_PTR CALLBACK ProgressDialog::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    return TRUE;
  }
  auto* self = reinterpret_cast<ProgressDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (!self) return FALSE;
  // キャンセル, Escape and the close box all stop the transfer; the dialog goes away at once and
  // stays away until the transfer has ended.
  if ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE) {
    self->cancelled_ = true;
    ShowWindow(hwnd, SW_HIDE);
    return TRUE;
  }
  return FALSE;
}

void ProgressDialog::Update(HWND owner, const std::string& label, long long done, long long total) {
  if (!hwnd_) {
    cancelled_ = false;
    marquee_ = false;
    owner_ = owner;
    hwnd_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PROGRESS), owner,
                               Proc, reinterpret_cast<LPARAM>(this));
    if (!hwnd_) return;
    // Modal over its owner while it is up: the window's buttons wait for the transfer.
    if (owner_) EnableWindow(owner_, FALSE);
    ShowWindow(hwnd_, SW_SHOW);
  }
  if (cancelled_) {
    Pump();
    return;
  }
  SetDlgItemTextW(hwnd_, IDC_PROGRESS_TEXT, WithCrLf(label).c_str());
  const HWND bar = GetDlgItem(hwnd_, IDC_PROGRESS_BAR);
  if (total <= 0) {
    // The size is not known yet: a busy bar.
    if (!marquee_) {
      SetWindowLongPtrW(bar, GWL_STYLE, GetWindowLongPtrW(bar, GWL_STYLE) | PBS_MARQUEE);
      SendMessageW(bar, PBM_SETMARQUEE, TRUE, 50);
      marquee_ = true;
    }
  } else {
    if (marquee_) {
      SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
      SetWindowLongPtrW(bar, GWL_STYLE, GetWindowLongPtrW(bar, GWL_STYLE) & ~PBS_MARQUEE);
      marquee_ = false;
    }
    // Kept within int for the bar; the ratio is what shows.
    const long long scale = total > INT_MAX ? total / INT_MAX + 1 : 1;
    SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(total / scale));
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>((done < total ? done : total) / scale), 0);
  }
  Pump();
}

bool ProgressDialog::Cancelled() {
  if (!hwnd_) return false;
  Pump();
  return cancelled_;
}

void ProgressDialog::Close() {
  if (!hwnd_) return;
  // The owner first, so that activation goes back to it and not to another program's window.
  if (owner_) EnableWindow(owner_, TRUE);
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  owner_ = nullptr;
}

void ProgressDialog::Pump() { PumpMessages(); }

HWND FrontWindow(HWND main) {
  const HWND active = GetActiveWindow();
  if (active && active != main && IsWindowEnabled(active) && IsWindowVisible(active)) {
    DWORD process = 0;
    GetWindowThreadProcessId(active, &process);
    if (process == GetCurrentProcessId()) return active;
  }
  return main;
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Left for the loop that waits for it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    // Tab, Enter and Escape go to the dialog the message is for.
    const HWND top = GetAncestor(msg.hwnd, GA_ROOT);
    if (top && IsDialogMessageW(top, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace zab::win32
