// Ninshiki.csv loading and the picker over it: a random list file beside the settings file, read
// as the picker reads it, then a random user selecting, typing and pressing OK or Cancel.
// At most 324 words; each is one field of one line; the picker only ever returns a number the
// robot knows (1 to 472), and its selection always names an item of its list.
//
// Input: 2 bytes of preset number, 1 byte n and n bytes of user actions, then the file's bytes.

#include "FuzzSupport.h"
#include "output/OutputContext.h"
#include "output/RecognitionPicker.h"
#include "output/RecognitionWords.h"

using namespace zab;
using namespace zab::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const int16_t preset = static_cast<int16_t>(in.U16());
  const size_t actionCount = in.Byte();
  std::string actions;
  for (size_t i = 0; i < actionCount && in.left() > 0; ++i) actions.push_back(char(in.Byte()));
  const std::string_view file = in.Rest();

  const std::string& folder = FreshScratchFolder();
  OutputContext context(folder + "/ZabCompiler.ini");
  Check(RecognitionListPath(context) == folder + "/Ninshiki.csv",
        "the list sits beside the settings");
  WriteWholeFile(folder + "/Ninshiki.csv", file);

  RandomUserInterface ui(
      ByteReader(reinterpret_cast<const uint8_t*>(actions.data()), actions.size()));
  context.ui = &ui;
  Check(LoadRecognitionWords(context), "an existing list file loads");
  Check(context.recognitionWords.has_value(), "a loaded list is present");
  Check(context.recognitionWords->size() <= static_cast<size_t>(kRecognitionWordMax),
        "at most 324 words");
  for (const RecognitionWord& w : *context.recognitionWords) {
    Check(w.word.find(',') == std::string::npos && w.word.find('\n') == std::string::npos,
          "a word is one field of one line");
    Check(w.word.size() <= 255, "a word fits in a line");
  }

  RecognitionPicker picker(context, preset);
  const bool accepted = ui.PickRecognitionWord(picker);
  Check(picker.SelectedIndex() >= -1 &&
            picker.SelectedIndex() < static_cast<int>(picker.Items().size()),
        "the selection names an item");
  Check(picker.Items().size() == context.recognitionWords->size(), "one item per word");
  if (accepted) {
    Check(picker.recognitionNumber() >= kRecognitionNumberMin &&
              picker.recognitionNumber() <= kRecognitionNumberMax,
          "an accepted number is one the robot knows");
  }
  return 0;
}
