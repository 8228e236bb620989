// Compiles a random program set: a main program and two called files (A.ZM4, B.ZM4) written to a
// scratch folder, with random options and random answers to every question.
//
// Input: 6 bytes of options, 1 byte n and n bytes of answers, then the main program's text, then
// A.ZM4's and B.ZM4's, separated by the three bytes FF FF FF.

#include <cstring>

#include "FuzzSupport.h"
#include "compiler/CompileContext.h"
#include "compiler/Compiler.h"
#include "compiler/InstructionSet.h"
#include "compiler/SourceLoader.h"

using namespace zab;
using namespace zab::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const uint8_t bits = in.Byte();
  const uint8_t startWait = in.Byte();
  const uint16_t torque = in.U16();
  const int16_t retio = static_cast<int16_t>(in.U16());
  const size_t answerCount = in.Byte();
  std::string answers;
  for (size_t i = 0; i < answerCount && in.left() > 0; ++i) answers.push_back(char(in.Byte()));
  const std::string_view sep("\xff\xff\xff", 3);
  const std::string_view mainText = in.Until(sep);
  const std::string_view fileA = in.Until(sep);
  const std::string_view fileB = in.Rest();

  const std::string& folder = FreshScratchFolder();
  WriteWholeFile(folder + "/MAIN.ZM4", mainText);
  if (bits & 0x80) WriteWholeFile(folder + "/A.ZM4", fileA);  // otherwise A.ZM4 is missing
  WriteWholeFile(folder + "/B.ZM4", fileB);

  RandomUserInterface ui(
      ByteReader(reinterpret_cast<const uint8_t*>(answers.data()), answers.size()));
  CompileOptions options;
  options.moveLedAddresses = bits & 0x01;
  options.limitServoTorque = bits & 0x02;
  options.rewriteFaceTests = bits & 0x04;
  options.callWait = bits & 0x08;
  options.startWaitCheck = bits & 0x10;
  options.servoTorque = torque;
  options.startWaitTime = startWait;
  options.callRatio = retio;

  CompileContext context(folder + "/ZabCompiler.ini");
  context.ui = &ui;
  // A program folder that does not hold the called files makes the loader ask question 117.
  context.run.programDirectory = (bits & 0x20) ? folder : folder + "/elsewhere";
  if (!ShowIfFailed(ui, LoadMainProgram(context, folder + "/MAIN.ZM4"))) return 0;

  // Twice, as users press Convert again: the second compile must start from the same state.
  for (int round = 0; round < ((bits & 0x40) ? 2 : 1); ++round) {
    const CompileResult result = CompileProgram(context, options);
    Show(ui, result.diagnostics);
    const bool ok = result.ok;
    Check(context.image.length >= 0 && context.image.length <= kImageBufferSize,
          "imageLength within the ImageBuffer");
    Check(context.source.length >= 0 && context.source.length <= kSourceBufferSize,
          "sourceLength within the SourceBuffer");
    Check(context.compile.addressCount >= 0 && context.compile.addressCount <= kAddressTableSize,
          "addressCount within the AddressTable");
    Check(context.compile.CallCount() >= 0 && context.compile.CallCount() <= kCallTableSize,
          "callCount within the CallTable");
    if (ok) {
      // Every file's code ends with OP_RETURN, so a whole compile does too.
      Check(context.image.length >= 1 && context.image.bytes[context.image.length - 1] == OP_RETURN,
            "a compiled image ends with OP_RETURN");
      Check(context.source.mainLength == static_cast<int32_t>(mainText.size()),
            "the main program keeps its length");
    }
  }
  return 0;
}
