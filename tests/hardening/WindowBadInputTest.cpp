// A megabyte pasted into Edit1 before a click: the window answers with the results of the query
// of that text, and keeps the text as it was pasted.

#include <core/Query.h>
#include <data/BuiltInTable.h>
#include <platform/CodePage.h>
#include <ui/Unit1.h>
#include <widgets/qt/Native.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

QString FromGbk(const std::string& gbk) { return QString::fromStdString(idq::GbkToUtf8(gbk)); }

}  // namespace

class WindowBadInputTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<idq::TForm1> form_;

  // Looks a control up by object name and type inside the current form. A missing one ends the
  // program through qFatal, so callers use the pointer without a null check.
  template <class TWidget>
  TWidget* Find(const char* name) const {
    auto* widget = form_->Handle().widget->findChild<TWidget*>(QString::fromLatin1(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
  }

 private Q_SLOTS:
  void init() {
    // Qt Test runs init() before and cleanup() after each data row, so every pasted text meets a
    // new form and no label keeps the answer of a former row.
    form_ = std::make_unique<idq::TForm1>();
    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form_->Handle().widget));
  }
  void cleanup() { form_.reset(); }

  void answersAPastedMegabyte_data() {
    QTest::addColumn<QString>("piece");
    QTest::newRow("digits") << QStringLiteral("110101209901010017");
    QTest::newRow("Chinese") << QString::fromUtf8("北京市东城区");
    QTest::newRow("signs and letters") << QStringLiteral("a,b\"c\\d\te ");
  }
  void answersAPastedMegabyte() {
    QFETCH(QString, piece);
    // The division rounds down, so one more piece takes the text past 1,048,576 units: 18 digits
    // give 58,254 + 1 pieces, 1,048,590 units in all.
    const QString text = piece.repeated(1'048'576 / piece.size() + 1);
    QApplication::clipboard()->setText(text);
    auto* edit = Find<QLineEdit>("Edit1");
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // A QLineEdit holds 32,767 characters unless told otherwise and cuts a longer paste. Comparing
    // the sizes here tells such a cut from a wrong answer below.
    QCOMPARE(edit->text().size(), text.size());

    QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
    const idq::TQueryResult expected =
        idq::QueryIdNumber(idq::Utf8ToGbk(text.toStdString()), idq::BuiltInDivisionTable());
    QVERIFY(edit->text() == text);
    QCOMPARE(Find<QLabel>("Label3")->text(), QString());
    QCOMPARE(Find<QLabel>("Label4")->text(), FromGbk(expected.CheckText));
    QCOMPARE(Find<QLabel>("Label9")->text(), FromGbk(expected.BirthDateText));
    QCOMPARE(Find<QLabel>("Label10")->text(), FromGbk(expected.SexText));
    QCOMPARE(Find<QLabel>("Label2")->text(), FromGbk(expected.ProvinceText));
    QCOMPARE(Find<QLabel>("Label11")->text(), FromGbk(expected.LocalityText));
  }
};

int main(int argc, char** argv) {
  // Widgets need a QApplication and main makes none itself, so this has to come before qExec,
  // whose init() builds the form.
  idq::Application->Initialize();
  WindowBadInputTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "WindowBadInputTest.moc"
