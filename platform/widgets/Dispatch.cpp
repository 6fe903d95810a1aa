/*
 * Calls an event handler and hands whatever it throws to Application->ShowException; an empty
 * handler is skipped.
 */
#include <platform/widgets/Dispatch.h>
#include <platform/widgets/Forms.h>

#include <exception>

namespace idq::faces {

void ShowCurrentException() {
  try {
    // Rethrows the exception being handled to sort it by type; outside a catch block this would
    // end the program.
    throw;
  } catch (const Exception& exception) {
    Application->ShowException(exception);
  } catch (const std::exception& exception) {
    Application->ShowException(Exception(exception.what()));
  } catch (...) {
    Application->ShowException(Exception(""));
  }
}

void Dispatch(const TNotifyEvent& handler, TObject* sender) {
  if (!handler) return;
  try {
    handler(sender);
  } catch (...) {
    ShowCurrentException();
  }
}

}  // namespace idq::faces
