#include <widgets/Forms.h>
#include <widgets/detail/Dispatch.h>

#include <exception>

namespace idq::backend {

void ShowCurrentException() {
  try {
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

}  // namespace idq::backend
