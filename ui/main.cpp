#include <platform/widgets/Forms.h>

#include "Unit1.h"

using namespace idq;

int main() {
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const Exception& exception) {
    Application->ShowException(exception);
  } catch (...) {
    Application->ShowException(Exception(""));
  }
  return 0;
}
