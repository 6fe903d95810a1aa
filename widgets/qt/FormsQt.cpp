#include <widgets/Forms.h>
#include <widgets/detail/Dispatch.h>

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QTranslator>
#include <QWidget>
#include <iostream>
#include <string>

#include "Conversions.h"
#include "FirstPaintReport.h"
#include "Native.h"
#include "Widgets.h"

namespace idq {

namespace {

// The platform gets a fixed command line of its own: the program takes no arguments.
int platformArgc = 1;
char platformArg0[] = "idquery";
char* platformArgv[] = {platformArg0, nullptr};

QKeySequence CtrlKeySequence(const TMenuItem& item) {
  return QKeySequence(QKeyCombination(Qt::ControlModifier, static_cast<Qt::Key>(item.CtrlKey)));
}

QAction* NewAction(TMenuItem& item, QObject* parent) {
  auto* action = new QAction(backend::FromGbk(item.Caption), parent);
  if (item.CtrlKey != 0) action->setShortcut(CtrlKeySequence(item));
  // The key's action lives as long as the form: it asks the item at each press.
  QObject::connect(action, &QAction::triggered, parent, [&item] {
    if (item.Enabled) backend::Dispatch(item.OnClick, &item);
  });
  return action;
}

void PopUp(const TPopupMenu& menu, QWidget* form, const QPoint& at) {
  if (menu.Items().empty()) return;
  auto* popup = new QMenu(form);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  for (const auto& item : menu.Items()) {
    QAction* action = NewAction(*item, popup);
    action->setEnabled(item->Enabled);
    popup->addAction(action);
  }
  popup->popup(form->mapToGlobal(at));
}

}  // namespace

// Controls without a menu of their own leave the request to their parent, and so to the form.
TForm::TForm() : TWinControl(backend::Wrap(new QWidget)) {
  QWidget* form = Handle().widget;
  form->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(form, &QWidget::customContextMenuRequested, form,
                   [this, form](const QPoint& at) { PopUp(popupMenu_, form, at); });
}

TForm::~TForm() { delete Handle().widget; }

void TForm::SetCaption(std::string_view gbkCaption) {
  Handle().widget->setWindowTitle(backend::FromGbk(gbkCaption));
}

std::string TForm::Caption() const { return backend::ToGbk(Handle().widget->windowTitle()); }

void TForm::SetClientSize(int width, int height) { Handle().widget->resize(width, height); }

void TForm::SetPosition(int left, int top) { Handle().widget->move(left, top); }

void TForm::SetColor(TColor color) {
  QPalette palette = Handle().widget->palette();
  palette.setColor(QPalette::Window, backend::ToQColor(color));
  Handle().widget->setPalette(palette);
}

void TForm::SetFont(const TFont& font) { TControl::SetFont(font); }

// Qt 6.4 tells a screen reader of a changed name or description with the object in place of the
// text, which Orca cannot say. It does say the name of an object that takes the focus: an
// announcement is the name of an empty widget of the form that reports the focus, though the
// keyboard focus stays where it is. Two widgets take turns, as Orca says nothing for a focus
// that goes where it already is.
void TForm::Announce(std::string_view gbkText) {
  QWidget* form = Handle().widget;
  const int turn = 1 - form->property("idquery.AnnouncerTurn").toInt();
  form->setProperty("idquery.AnnouncerTurn", turn);
  const QString name = QStringLiteral("idquery.Announcement%1").arg(turn);
  auto* announcer = form->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  if (announcer == nullptr) {
    announcer = new QWidget(form);
    announcer->setObjectName(name);
    announcer->setGeometry(0, 0, 0, 0);
    announcer->show();
  }
  announcer->setAccessibleName(backend::FromGbk(gbkText));
  QAccessibleEvent focus(announcer, QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
}

void TForm::Show() {
  ApplyTabOrder();
  // The items' keys, once: an edit box claims Ctrl+C for itself while it has the focus.
  QWidget* form = Handle().widget;
  if (form->actions().isEmpty()) {
    for (const auto& item : popupMenu_.Items()) {
      if (item->CtrlKey != 0) form->addAction(NewAction(*item, form));
    }
  }
  Handle().widget->show();
}

struct TApplication::Platform {
  backend::ApplicationFace application{platformArgc, platformArgv};
  // Qt's own texts (the edit box's menu, the exception box's button) in the desktop's language,
  // where the system has Qt's translations for it.
  QTranslator translations;
};

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

void TApplication::Initialize() {
  if (platform_) return;
  {
    const backend::TDisplayWatch display(platformArg0);
    platform_ = std::make_unique<Platform>();
  }
  // Qt's texts are English already: for English, or no language set, no file is looked for.
  const QLocale locale;
  if (locale.language() != QLocale::English && locale.language() != QLocale::C &&
      platform_->translations.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&platform_->translations);
  }
  // The icon resource is the program's, not this layer's: use it when the program carries one.
  // Decoded as PNG by the built-in reader: left to guess the format of a path without a suffix,
  // Qt would load and ask every image plugin first, for no gain at start-up.
  QImageReader iconReader(":/MAINICON", "PNG");
  iconReader.setAutoDetectImageFormat(false);
  const QImage icon = iconReader.read();
  if (!icon.isNull()) QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

void TApplication::Run() {
  if (!forms_.empty()) {
    WatchFirstPaint(forms_.front()->Handle().widget);
    forms_.front()->Show();
    QApplication::exec();
  }
  forms_.clear();
  platform_.reset();
}

void TApplication::ShowException(const Exception& exception) {
  if (!platform_) {
    std::cerr << exception.Message() << '\n';
    return;
  }
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                  backend::FromGbk(exception.Message()), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void TClipboard::SetAsText(std::string_view gbkText) {
  QGuiApplication::clipboard()->setText(backend::FromGbk(gbkText));
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}

TApplication* const Application = new TApplication;

}  // namespace idq
