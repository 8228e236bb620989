#include <gtest/gtest.h>

#include "output/RecognitionPicker.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

struct PickerFixture {
  test::TempDir dir;
  test::ScriptedUserInterface ui;
  OutputContext context{dir.File("ZabCompiler.ini")};
  PickerFixture() { context.ui = &ui; }
  void WriteList(const std::string& body) {
    test::WriteFile(dir.File("Ninshiki.csv"), "heading\r\n" + body);
  }
};

TEST(RecognitionPicker, OpenFillsInFileOrderAndSelectsTheLastEntryWithThePreset) {
  PickerFixture f;
  // "あ" and "い" in code page 932.
  f.WriteList("32,\x82\xA0,r,k,23,g,n\r\n32,b,r,k,7,g,n\r\n32,\x82\xA2,r,k,23,g,n\r\n");
  RecognitionPicker picker(f.context, 23);
  picker.Open();
  EXPECT_EQ(picker.FieldText(), "23");
  EXPECT_TRUE(picker.ListEnabled());
  EXPECT_EQ(picker.Items(), (std::vector<std::string>{"あ", "b", "い"}));
  EXPECT_EQ(picker.SelectedIndex(), 2);

  RecognitionPicker none(f.context, 8);
  none.Open();
  EXPECT_EQ(none.SelectedIndex(), -1);
  EXPECT_EQ(none.FieldText(), "8");
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(RecognitionPicker, SelectionPutsPositiveNumbersIntoTheField) {
  PickerFixture f;
  f.WriteList("32,zero,r,k,0,g,n\n32,neg,r,k,-4,g,n\n32,big,r,k,500,g,n\n32,ok,r,k,9,g,n\n");
  RecognitionPicker picker(f.context, 23);
  picker.Open();
  picker.Select(0);
  EXPECT_EQ(picker.FieldText(), "23");
  picker.Select(1);
  EXPECT_EQ(picker.FieldText(), "23");
  EXPECT_EQ(picker.SelectedIndex(), 1);
  picker.Select(3);
  EXPECT_EQ(picker.FieldText(), "9");
  picker.Select(2);
  EXPECT_EQ(picker.FieldText(), "500");
  EXPECT_FALSE(picker.Accept());
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "1 から 472 までの整数を入力してください。");
  EXPECT_EQ(picker.recognitionNumber(), 23);
}

TEST(RecognitionPicker, AcceptValidatesTheField) {
  const struct {
    const char* text;
    int box;  // 0: accepted; 1: not an integer; 2: out of range
    int32_t number;
  } cases[] = {{"1", 0, 1},   {"472", 0, 472}, {" 300 ", 0, 300},     {"+5", 0, 5}, {"0", 2, 0},
               {"473", 2, 0}, {"-1", 2, 0},    {"99999999999", 2, 0}, {"", 1, 0},   {"12a", 1, 0},
               {"abc", 1, 0}, {"-", 1, 0},     {"1.5", 1, 0}};
  for (const auto& c : cases) {
    PickerFixture f;
    f.WriteList("");
    RecognitionPicker picker(f.context, 23);
    picker.Open();
    picker.SetFieldText(c.text);
    EXPECT_EQ(picker.Accept(), c.box == 0) << c.text;
    if (c.box == 0) {
      EXPECT_TRUE(f.ui.boxes.empty()) << c.text;
      EXPECT_EQ(picker.recognitionNumber(), c.number) << c.text;
      continue;
    }
    ASSERT_EQ(f.ui.boxes.size(), 1u) << c.text;
    EXPECT_EQ(f.ui.boxes[0].number, 0);
    EXPECT_EQ(f.ui.boxes[0].buttons, Buttons::Ok);
    EXPECT_EQ(f.ui.boxes[0].icon, Icon::Warning);
    EXPECT_EQ(f.ui.boxes[0].text,
              c.box == 1 ? "整数を入力してください。" : "1 から 472 までの整数を入力してください。")
        << c.text;
    EXPECT_EQ(picker.recognitionNumber(), 23);
  }
}

TEST(RecognitionPicker, MissingListWarnsEveryTimeAndStillTakesANumber) {
  PickerFixture f;
  for (int round = 0; round < 2; ++round) {
    RecognitionPicker picker(f.context, 23);
    picker.Open();
    EXPECT_FALSE(picker.ListEnabled());
    EXPECT_TRUE(picker.Items().empty());
    EXPECT_FALSE(f.context.recognitionWords.has_value());
    picker.SetFieldText("40");
    EXPECT_TRUE(picker.Accept());
    EXPECT_EQ(picker.recognitionNumber(), 40);
  }
  EXPECT_EQ(f.ui.Numbers(), (std::vector<int>{107, 107}));
  EXPECT_EQ(f.ui.boxes[0].icon, Icon::Warning);

  // Once the file is there it is read, and an only-heading file gives an empty, enabled list
  // that stays loaded.
  f.WriteList("");
  RecognitionPicker picker(f.context, 23);
  picker.Open();
  EXPECT_TRUE(picker.ListEnabled());
  EXPECT_TRUE(picker.Items().empty());
  EXPECT_TRUE(f.context.recognitionWords.has_value());
  f.WriteList("32,late,r,k,23,g,n\n");
  RecognitionPicker again(f.context, 23);
  again.Open();
  EXPECT_TRUE(again.Items().empty());  // not read again during the run
  EXPECT_EQ(f.ui.boxes.size(), 2u);
}

// A list that is not code page 932 text is said to be so as the picker loads it, beside the words
// it shows; a code-page-932 list opens without a box.
TEST(RecognitionPicker, AListInAnotherEncodingIsToldWhenItIsLoaded) {
  const std::string line = ",r,k,23,g,n\r\n";
  const struct {
    std::string contents;
    const char* text;  // empty: no box
  } cases[] = {
      {"heading\r\n32,\x82\xA0" + line, ""},
      {"heading\r\n32,\xE3\x81\x82" + line, "UTF-8"},
      {"\xEF\xBB\xBFheading\r\n32,\xE3\x81\x82" + line, "UTF-8 (BOM)"},
      {std::string("\xFF\xFEh\0e\0,\0", 8), "UTF-16"},
  };
  for (const auto& c : cases) {
    PickerFixture f;
    test::WriteFile(f.dir.File("Ninshiki.csv"), c.contents);
    for (int round = 0; round < 2; ++round) {
      RecognitionPicker picker(f.context, 23);
      picker.Open();
      EXPECT_TRUE(picker.ListEnabled());
    }
    if (*c.text == '\0') {
      EXPECT_TRUE(f.ui.boxes.empty()) << f.ui.boxes[0].text;
      continue;
    }
    // Once, as the list is read; it is not read again during the run.
    ASSERT_EQ(f.ui.Numbers(), std::vector<int>{215}) << c.text;
    EXPECT_EQ(f.ui.boxes[0].icon, Icon::Warning);
    EXPECT_EQ(f.ui.boxes[0].buttons, Buttons::Ok);
    EXPECT_EQ(
        f.ui.boxes[0].text,
        std::string("認識語データファイルがコードページ932(シフトJIS)のテキストではありません[") +
            c.text +
            "]。\n認識語は正しく表示されません。コードページ932で保存し直してください。\n" +
            f.dir.File("Ninshiki.csv"));
  }
}

// zabc answers the picker with a number of its own (--word 5, or the preset): the list plays no
// part, so a missing one is not looked for and not reported.
TEST(RecognitionPicker, OpenedForANumberTheListIsNotLookedFor) {
  PickerFixture f;
  RecognitionPicker picker(f.context, 23);
  picker.OpenWithoutLoading();
  EXPECT_EQ(picker.FieldText(), "23");
  EXPECT_TRUE(picker.Items().empty());
  picker.SetFieldText("5");
  EXPECT_TRUE(picker.Accept());
  EXPECT_EQ(picker.recognitionNumber(), 5);
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_FALSE(f.context.recognitionWords.has_value());

  // A list read before (a word named on the command line) is shown as usual.
  f.WriteList("32,walk,r,k,23,g,n\n");
  f.context.recognitionWords = std::vector<RecognitionWord>{{"walk", 23}};
  RecognitionPicker loaded(f.context, 23);
  loaded.OpenWithoutLoading();
  EXPECT_EQ(loaded.Items(), std::vector<std::string>{"walk"});
  EXPECT_EQ(loaded.SelectedIndex(), 0);
}

}  // namespace
}  // namespace zab
