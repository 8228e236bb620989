/*
 * Each control's state is kept in a map by control id, so an id never set reads as unchecked and
 * with empty text; the constructor disables only Convert, Write and Direct run.
 */
#include "app/WindowControls.h"

namespace zab {

PlainWindowControls::PlainWindowControls() {
  enabled_[kButtonConvert] = false;
  enabled_[kButtonWrite] = false;
  enabled_[kButtonDirectRun] = false;
}

bool PlainWindowControls::IsChecked(int id) const {
  auto it = checked_.find(id);
  return it != checked_.end() && it->second;
}

void PlainWindowControls::SetChecked(int id, bool checked) { checked_[id] = checked; }

std::string PlainWindowControls::FieldText(int id) const {
  auto it = text_.find(id);
  return it == text_.end() ? std::string() : it->second;
}

void PlainWindowControls::SetFieldText(int id, const std::string& text) { text_[id] = text; }

bool PlainWindowControls::IsEnabled(int id) const {
  auto it = enabled_.find(id);
  // A missing id counts as enabled, unlike the unchecked and empty defaults of the other lookups.
  return it == enabled_.end() || it->second;
}

void PlainWindowControls::SetEnabled(int id, bool enabled) { enabled_[id] = enabled; }

}  // namespace zab
