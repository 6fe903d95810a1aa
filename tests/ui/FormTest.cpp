// The real main window, driven through its controls' object names and real input events on
// Qt's offscreen platform.

#include <core/Query.h>
#include <data/BuiltInTable.h>
#include <platform/CodePage.h>
#include <ui/Unit1.h>
#include <widgets/qt/Native.h>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "DesignValues.h"

namespace {

using idq::TForm1;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Without a line break indexOf gives -1, and left(-1) returns the whole text. A text that begins
// with a break gives an empty one.
QString FirstLineOf(const QString& text) {
  return text.left(text.indexOf(QRegularExpression("[\r\n]")));
}

const QColor kBlue(0, 0, 255);

// A family by the name the locale gives it: fontconfig lists WenQuanYi Micro Hei as 文泉驿微米黑
// in a Chinese locale, and Qt names a face by either.
QString LocalName(const QString& family) {
  QFont font;
  font.setFamilies({family});
  return QFontInfo(font).family();
}

// The faces that draw `text` in `font`.
QString FaceDrawing(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList faces;
  for (const QGlyphRun& run : layout.glyphRuns()) faces << LocalName(run.rawFont().familyName());
  faces.removeDuplicates();
  return faces.join(U(", "));
}

// The pixels that differ from the top-left one, the background's.
int InkPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    // Each comparison adds 0 or 1, so an image of one colour counts 0.
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != image.pixel(0, 0);
  }
  return count;
}

// A label's text drawn in its font and colour with room to spare on every side.
QImage Unclipped(const QLabel& label) {
  const QFontMetrics metrics(label.font());
  // The image leaves 10 pixels at each side and a line's height above and below: a label 50 wide
  // in a font 14 high gets 70 by 42.
  QImage image(label.width() + 20, 3 * metrics.height(), QImage::Format_RGB32);
  image.fill(label.palette().color(QPalette::Window));
  QPainter painter(&image);
  painter.setFont(label.font());
  painter.setPen(label.palette().color(QPalette::WindowText));
  // drawText takes the baseline, not the top: one line's height down plus the ascent puts the text
  // in the middle of the three lines.
  painter.drawText(10, metrics.height() + metrics.ascent(), label.text());
  return image;
}

}  // namespace

class FormTest : public QObject {
  Q_OBJECT

 private:
  // A new window for each test and each data row: init makes it and cleanup destroys it, so no
  // text or focus carries over.
  std::unique_ptr<TForm1> form_;

  QWidget* Window() const { return form_->Handle().widget; }
  // The search goes through all descendants, so it also finds the labels inside the group box. A
  // missing control ends the whole run through qFatal, so callers need no null check.
  template <class TWidget>
  TWidget* Find(const char* name) const {
    auto* widget = Window()->findChild<TWidget*>(QString::fromLatin1(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
  }
  QLabel* Label(const char* name) const { return Find<QLabel>(name); }
  QLineEdit* Edit1() const { return Find<QLineEdit>("Edit1"); }
  QPushButton* Button1() const { return Find<QPushButton>("Button1"); }
  QColor TextColor(const char* label) const {
    return Label(label)->palette().color(QPalette::WindowText);
  }

  // Replaces Edit1's text by typing, as a user would.
  void Type(const QString& text) {
    // The click gives the box the focus, and Ctrl+A selects what it holds, so that the first key
    // typed replaces it.
    QTest::mouseClick(Edit1(), Qt::LeftButton);
    QTest::keyClick(Edit1(), Qt::Key_A, Qt::ControlModifier);
    // Typing an empty text would send no key and leave the old text selected in the box, so Delete
    // clears it.
    if (text.isEmpty()) {
      QTest::keyClick(Edit1(), Qt::Key_Delete);
    } else {
      QTest::keyClicks(Edit1(), text);
    }
  }
  void Query(const QString& text) {
    Type(text);
    QTest::mouseClick(Button1(), Qt::LeftButton);
  }

  // Closes the exception box as soon as it shows and keeps its text; the watch ends with it,
  // whether a box showed or not.
  struct TBoxWatch {
    QString text;
    // Starts at a value other than the PlainText that the exception test expects, so the
    // comparison fails unless a box was seen.
    Qt::TextFormat format = Qt::AutoText;
    QTimer timer;
  };
  // Must be called before the action that brings up the box. A modal box holds that action in its
  // own event loop, where only something like this timer can still reach it. The caller keeps the
  // result alive for as long as the watch is needed.
  std::unique_ptr<TBoxWatch> CloseNextMessageBox() {
    auto watch = std::make_unique<TBoxWatch>();
    // The lambda keeps the plain pointer because the unique_ptr moves to the caller; the object
    // stays where it is. The timer is both sender and context of the connection, so the connection
    // ends when the watch is destroyed.
    TBoxWatch* watched = watch.get();
    connect(&watch->timer, &QTimer::timeout, &watch->timer, [watched] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        watched->text = box->text();
        watched->format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
        watched->timer.stop();
      }
    });
    // Looks every 5 ms until a message box is the active modal widget. If none comes, text stays
    // empty.
    watch->timer.start(5);
    return watch;
  }

 private Q_SLOTS:
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->Show();
    // The tests send input and grab pictures, so they wait until the window is really on the
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
  }
  void cleanup() { form_.reset(); }

  void windowHasItsDesignValues() {
    QCOMPARE(Window()->windowTitle(), U(idq::design::kCaption));
    QCOMPARE(Window()->size(), QSize(idq::design::kClientWidth, idq::design::kClientHeight));
    QCOMPARE(Window()->pos(), QPoint(idq::design::kLeft, idq::design::kTop));
    QCOMPARE(Window()->font().pixelSize(), idq::design::kFontHeight);
    // The window's background is the palette's button colour, as dialogs have it, not the
    // palette's own window colour.
    QCOMPARE(Window()->palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Button));
    QVERIFY(!Window()->windowIcon().isNull());
    QCOMPARE(Window()->windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
  }

  void controlsHaveTheirDesignPlaceTextAndFont_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<bool>("bold");
    for (const idq::design::Control& c : idq::design::kControls) {
      // The row's name is the control's object name, which the test reads back to find the
      // control. Labels carry a size of -1 by -1, which is not compared.
      QTest::newRow(c.name) << U(c.parent) << QRect(c.left, c.top, c.width, c.height) << U(c.text)
                            << c.fontHeight << c.bold;
    }
  }
  void controlsHaveTheirDesignPlaceTextAndFont() {
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(int, fontHeight);
    QFETCH(bool, bold);
    auto* control = Find<QWidget>(QTest::currentDataTag());
    // An empty parent stands for the window itself, whose object name is expected to be empty.
    QCOMPARE(control->parentWidget()->objectName(), parent.isEmpty() ? QString() : parent);
    QCOMPARE(control->pos(), place.topLeft());
    QCOMPARE(control->font().pixelSize(), fontHeight);
    QCOMPARE(control->font().bold(), bold);
    QVERIFY(control->isVisible());
    // The memo is the one control that starts disabled.
    QVERIFY(control->isEnabled() == (control->objectName() != "Memo1"));
    if (auto* label = qobject_cast<QLabel*>(control)) {
      QCOMPARE(label->text(), text);
      // A result text that looks like markup is shown as it is.
      QCOMPARE(label->textFormat(), Qt::PlainText);
      QCOMPARE(label->palette().color(QPalette::WindowText),
               QApplication::palette().color(QPalette::WindowText));
      const QFontMetrics metrics(label->font());
      // A label with no text is expected to be as wide as one blank, not zero.
      QCOMPARE(label->width(), metrics.horizontalAdvance(text.isEmpty() ? U(" ") : text));
      QVERIFY(label->height() <= metrics.height());
    } else {
      // Controls other than labels have fixed sizes; each cast below picks the one kind whose text
      // is compared.
      QCOMPARE(control->size(), place.size());
      if (auto* edit = qobject_cast<QLineEdit*>(control)) QCOMPARE(edit->text(), text);
      if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), text);
      if (auto* box = qobject_cast<QGroupBox*>(control)) QCOMPARE(box->title(), text);
    }
  }

  // Labels paint their background in their parent's colour, and the group box adds no fill of
  // its own; the top line of its frame runs through its caption, left of it.
  void groupBoxIsOneColourInsideWithItsCaptionOnTheFrame() {
    auto* box = Find<QGroupBox>("GroupBox1");
    // With their texts gone the labels still paint their backgrounds, so a label in another colour
    // than the window would show up in the scan below.
    for (QLabel* label : box->findChildren<QLabel*>()) label->setText(QString());
    const QImage image = box->grab().toImage();
    const QColor window = Window()->palette().color(QPalette::Window);
    const int captionHeight = QFontMetrics(box->font()).height();
    // The scan leaves out the caption's line with two more rows, and two pixels at the other edges
    // for the frame. In a picture of 217 by 89 it covers x from 2 to 214 and y down to 86.
    for (int y = captionHeight + 2; y < image.height() - 2; ++y) {
      for (int x = 2; x < image.width() - 2; ++x) {
        if (image.pixelColor(x, y) != window) {
          QFAIL(qPrintable(QString("(%1, %2) is %3, not %4")
                               .arg(x)
                               .arg(y)
                               .arg(image.pixelColor(x, y).name(), window.name())));
        }
      }
    }
    // Goes down column 2, left of the caption, to the first pixel that is not background: the top
    // line of the frame. If there is none, topLine ends at the image's height and the next check
    // fails.
    int topLine = 0;
    while (topLine < image.height() && image.pixelColor(2, topLine) == window) ++topLine;
    QVERIFY2(topLine < captionHeight, qPrintable(QString("top line at %1").arg(topLine)));
    QCOMPARE(image.pixelColor(9, topLine), window);  // where the caption stands
  }

  // Whichever CJK font draws the labels, none of them paints over the group box's bottom frame
  // line: the bottom rows of the box look as they do with no label at all.
  void labelsStayAboveTheGroupBoxsBottomFrame() {
    const QByteArray family = qgetenv("IDQUERY_TEST_CJK_FAMILY");
    if (!family.isEmpty()) {
      QCOMPARE(FaceDrawing(U("城市"), Label("Label11")->font()), LocalName(U(family)));
    }
    auto* box = Find<QGroupBox>("GroupBox1");
    const QList<QLabel*> labels = box->findChildren<QLabel*>();
    for (QLabel* label : labels) label->hide();
    const QImage bare = box->grab().toImage();
    for (QLabel* label : labels) label->show();
    // The frame's two bottom lines, dark and light.
    const int frameLine = box->height() - 2;
    const auto bottomRows = [frameLine](const QImage& image) {
      return image.copy(0, frameLine, image.width(), image.height() - frameLine);
    };
    for (const idq::design::Scenario& scenario : idq::design::kScenarios) {
      if (scenario.typed == nullptr) {
        QTest::mouseClick(Button1(), Qt::LeftButton);
      } else {
        Query(U(scenario.typed));
      }
      for (qsizetype i = 0; i < labels.size(); ++i) {
        const QRect place = labels[i]->geometry();
        QVERIFY2(place.bottom() < frameLine, qPrintable(labels[i]->objectName() + U(" ends at ") +
                                                        QString::number(place.bottom())));
        // Nor does a label cover another one, or any of its own text.
        for (qsizetype j = 0; j < i; ++j) {
          QVERIFY2(!place.intersects(labels[j]->geometry()),
                   qPrintable(labels[i]->objectName() + U(" covers ") + labels[j]->objectName()));
        }
        QCOMPARE(InkPixels(labels[i]->grab().toImage()), InkPixels(Unclipped(*labels[i])));
      }
      QVERIFY2(bottomRows(box->grab().toImage()) == bottomRows(bare), scenario.name);
    }
  }

  // The window's font draws its Chinese in the face of the labels' 宋体, as a Chinese-language
  // system does, not in whichever CJK face the system would pick to stand in for a Latin font.
  void windowFontDrawsChineseInTheLabelsFace() {
    const QString face = FaceDrawing(U("查询"), Label("Label9")->font());
    for (const QFont& font : {Button1()->font(), Edit1()->font(), Label("Label4")->font()}) {
      QCOMPARE(FaceDrawing(U("查询"), font), face);
    }
  }

  void resizingTheWindowMovesNothing() {
    // The window grows from 220 by 166, which would move or stretch controls that were anchored or
    // held by a layout.
    Window()->resize(400, 300);
    QCOMPARE(Button1()->geometry(), QRect(152, 25, 65, 25));
    QCOMPARE(Find<QWidget>("Memo1")->geometry(), QRect(3, 144, 213, 20));
  }

  void tabOrderRunsEditButtonGroupBoxMemo() {
    // Once round the focus chain, a ring through every widget of the window: a control missing
    // from it fails the comparison instead of walking for ever.
    const QStringList controls{"Edit1", "Button1", "GroupBox1", "Memo1"};
    QStringList chain;
    QWidget* w = Edit1();
    for (qsizetype steps = Window()->findChildren<QWidget*>().size(); steps >= 0; --steps) {
      // The chain also runs through labels, inner widgets and the disabled memo, whether or not
      // they take the focus; the names pick out the four that matter.
      if (controls.contains(w->objectName())) chain << w->objectName();
      w = w->nextInFocusChain();
      if (w == Edit1()) break;
    }
    QCOMPARE(chain, controls);
    // The disabled memo is skipped: Tab goes back from the button to the edit box.
    Edit1()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Edit1(), Qt::Key_Tab);
    QVERIFY(Button1()->hasFocus());
    QTest::keyClick(Button1(), Qt::Key_Tab);
    QVERIFY(Edit1()->hasFocus());
  }

  void memoHoldsTheTableAndShowsOnlyTheSignatureLine() {
    const idq::TDivisionTable& table = idq::BuiltInDivisionTable();
    QCOMPARE(form_->Memo1->Lines().Count(), std::size_t{4622});
    for (std::size_t i = 0; i < table.RowCount(); ++i) {
      // Both sides are GBK bytes and are compared without conversion. The loop fails with the
      // row's number.
      if (form_->Memo1->Lines()[i] != table.Row(i)) QFAIL(qPrintable(QString::number(i)));
    }
    auto* memo = Find<QPlainTextEdit>("Memo1");
    QVERIFY(!memo->isEnabled());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The widget holds Unicode, so the table's GBK row is converted before the comparison.
    QCOMPARE(memo->document()->firstBlock().text(),
             QString::fromStdString(idq::GbkToUtf8(table.Row(0))));
    // Whatever the font, exactly one line fits the view.
    const int lineHeight = memo->fontMetrics().height();
    QVERIFY(memo->viewport()->height() - 1 >= lineHeight);
    QVERIFY(memo->viewport()->height() - 1 < 2 * lineHeight);
    // The view holds only the rows it can show until the box can scroll.
    QVERIFY(memo->document()->blockCount() < 10);
    // Enabling the memo makes it scrollable, and from then on the document must hold all the
    // lines.
    memo->setEnabled(true);
    QCOMPARE(memo->document()->blockCount(), 4622);
    QCOMPARE(memo->document()->lastBlock().text(), QString());
  }

  void everyTextHasItsGlyphs() {
    const idq::TDivisionTable& table = idq::BuiltInDivisionTable();
    QList<QPair<QString, QFont>> texts;
    for (auto* label : Window()->findChildren<QLabel*>())
      texts.append({label->text(), label->font()});
    const QFont fontA = Label("Label9")->font();
    // Results that the labels can show, among them place names with rare characters that a font
    // may lack.
    for (const char* result : {"成功", "失败", "男", "女", "升为18位为:", "年月日", "北京市",
                               "(市辖区)东城区", "埇桥区", "浉河区", "硚口区", "猇亭区"}) {
      texts.append({U(result), fontA});
    }
    texts.append({Edit1()->text(), Edit1()->font()});
    texts.append({Button1()->text(), Button1()->font()});
    texts.append({Find<QGroupBox>("GroupBox1")->title(), Window()->font()});
    // A sample of the rows: the first four, one from the middle and one near the end.
    for (std::size_t row : {0, 1, 2, 3, 1000, 4500}) {
      texts.append({QString::fromStdString(idq::GbkToUtf8(table.Row(row))), Window()->font()});
    }
    for (const auto& [text, font] : texts) {
      // Lays the text out as a widget would, with font fallback, and gives a glyph run for each
      // font used. Without a line created, there would be no glyphs to look at.
      QTextLayout layout(text, font);
      layout.beginLayout();
      layout.createLine();
      layout.endLayout();
      for (const QGlyphRun& run : layout.glyphRuns()) {
        // Glyph 0 is a font's sign for a missing character, so finding it means that no font had
        // the character.
        if (run.glyphIndexes().contains(0)) QFAIL(qPrintable(U("missing glyph in ") + text));
      }
    }
  }

  void clickQueriesTheRowsTheMemoHolds() {
    // Replaces the table through the memo, which shows that a query reads its rows from there and
    // not from the built-in table. There is no row 110100, so the county is expected without a
    // prefecture in brackets before it.
    form_->Memo1->Lines().SetText(idq::Utf8ToGbk("110000　甲省\n110101　乙县\n"));
    Query("110101199001010017");
    QCOMPARE(Label("Label2")->text(), U("甲省"));
    QCOMPARE(Label("Label11")->text(), U("乙县"));
  }

  // The scenarios in order on one window: the texts and colours each query leaves.
  void queriesShowTheirTextsAndColours() {
    // A TColor holds red in its lowest byte, then green, then blue: 0x0000FF gives 255, 0, 0 and
    // the name "#ff0000".
    const auto colorName = [](idq::TColor color) {
      return QColor(static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF),
                    static_cast<int>(color >> 16 & 0xFF))
          .name();
    };
    // A loop and not data rows, since each data row would get a new window. A scenario without
    // typed text clicks on what the one before it left in the box.
    for (const idq::design::Scenario& scenario : idq::design::kScenarios) {
      if (scenario.typed == nullptr) {
        QTest::mouseClick(Button1(), Qt::LeftButton);
      } else {
        Query(U(scenario.typed));
      }
      QStringList expected;
      for (const char* text : scenario.shown.texts) expected << U(text);
      // The colours follow kShownControls without the edit box: the notice in the window's text
      // colour, the check in the scenario's, then birth date, sex and the two place labels in
      // blue.
      expected << QApplication::palette().color(QPalette::WindowText).name()
               << colorName(scenario.shown.checkColor) << kBlue.name() << kBlue.name()
               << kBlue.name() << kBlue.name();
      // Built in the same order as the expected list: seven texts, then six colours. One
      // comparison of the whole lists lets a failure print everything the window showed.
      QStringList shown{Edit1()->text()};
      for (const char* label : idq::design::kShownControls) {
        if (std::string_view(label) != "Edit1") shown << Label(label)->text();
      }
      for (const char* label : idq::design::kShownControls) {
        if (std::string_view(label) != "Edit1") shown << TextColor(label).name();
      }
      QVERIFY2(shown == expected,
               qPrintable(QString("%1: %2, not %3")
                              .arg(scenario.name, shown.join(" | "), expected.join(" | "))));
    }
  }

  // Labels size themselves to each new text.
  void labelsSizeThemselvesToTheirText() {
    // The place found is longer than the label's design text, so the label has to grow for this to
    // pass.
    Query("110101991301001");
    QCOMPARE(Label("Label11")->width(),
             QFontMetrics(Label("Label11")->font()).horizontalAdvance(U("(市辖区)东城区")));
  }

  void keyboardOnTheFocusedButtonQueriesButEnterInTheEditBoxDoesNot() {
    Type("110101209901010017");
    QTest::keyClick(Edit1(), Qt::Key_Return);
    // The check label still has its design text, so Enter in the edit box ran no query.
    QCOMPARE(Label("Label4")->text(), U("情况"));
    QTest::keyClick(Edit1(), Qt::Key_Tab);
    QVERIFY(Button1()->hasFocus());
    QTest::keyClick(Button1(), Qt::Key_Space);
    QCOMPARE(Label("Label4")->text(), U("成功"));

    // Only the last digit differs from the number before, and its check fails. The label must
    // change, which shows that Return on the button ran a new query.
    Type("110101209901010018");
    QTest::keyClick(Edit1(), Qt::Key_Tab);
    QTest::keyClick(Button1(), Qt::Key_Return);
    QCOMPARE(Label("Label4")->text(), U("失败"));
  }

  void editBoxSelectsItsTextOnKeyboardFocus() {
    Button1()->setFocus(Qt::OtherFocusReason);
    // The memo is disabled, so Tab goes from the button round to the edit box.
    QTest::keyClick(Button1(), Qt::Key_Tab);
    QVERIFY(Edit1()->hasFocus());
    QCOMPARE(Edit1()->selectedText(), U("输入身份证号码"));
    // With the whole text selected, the first key replaces it all.
    QTest::keyClicks(Edit1(), "1");
    QCOMPARE(Edit1()->text(), U("1"));
  }

  // A spreadsheet's cell comes with a line break: every way of pasting keeps what comes before
  // the first CR or LF, and the rest of the box stays.
  void pasteKeepsTheTextUpToTheFirstLineBreak_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("queried");
    const QString cell = U("110101991301001\r\n");
    // The click turns the 15 characters into 18: 110101, then 19 put in, then 991301001, and the
    // check character 8 at the end.
    const QString upgraded = U("110101199913010018");
    for (const char* route : {"ctrl+V", "shift+Insert", "menu", "drop"}) {
      QTest::newRow(route) << U(route) << cell << upgraded;
    }
    QTest::newRow("LF alone") << U("ctrl+V") << U("110101991301001\nsecond row") << upgraded;
    QTest::newRow("CR alone") << U("menu") << U("110101991301001\rsecond row") << upgraded;
    // Nothing stands before the first break, so the paste replaces the selected text with nothing
    // and the box ends up empty.
    QTest::newRow("break first") << U("ctrl+V") << U("\r\n110101991301001") << QString();
  }
  void pasteKeepsTheTextUpToTheFirstLineBreak() {
    QFETCH(QString, route);
    QFETCH(QString, pasted);
    QFETCH(QString, queried);
    QApplication::clipboard()->setText(pasted);
    Edit1()->setFocus(Qt::OtherFocusReason);
    // The whole text is selected, so that a paste replaces it and the box holds the pasted line
    // alone.
    Edit1()->selectAll();
    if (route == "ctrl+V") {
      QTest::keyClick(Edit1(), Qt::Key_V, Qt::ControlModifier);
    } else if (route == "shift+Insert") {
      QTest::keyClick(Edit1(), Qt::Key_Insert, Qt::ShiftModifier);
    } else if (route == "menu") {
      // Set up before the menu is asked for, so that it also runs if the menu's own event loop
      // keeps sendEvent from returning.
      QTimer::singleShot(0, this, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QAction* paste = nullptr;
        for (QAction* action : menu->actions()) {
          // The text is looked up in Qt's own translation, so the item is found in any language.
          // Only its beginning is compared, because a shortcut may follow it.
          if (action->text().startsWith(QLineEdit::tr("&Paste"))) paste = action;
        }
        QVERIFY(paste != nullptr);
        menu->close();
        paste->trigger();
      });
      QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                                Edit1()->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(Edit1(), &request);
      // Lets events run until the timer's function has closed the menu, then waits for the pasted
      // text.
      QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
      QTRY_COMPARE(Edit1()->text(), FirstLineOf(pasted));
    } else {
      // Dropped into an empty box, as a text dragged from another program arrives.
      Edit1()->clear();
      QMimeData dragged;
      dragged.setText(pasted);
      QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
      QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
      // The events go out in the order a real drag brings them: enter, move, drop.
      QApplication::sendEvent(Edit1(), &enter);
      QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(Edit1(), &move);
      QApplication::sendEvent(Edit1(), &drop);
      QVERIFY(drop.isAccepted());
    }
    QCOMPARE(Edit1()->text(), FirstLineOf(pasted));
    QTest::mouseClick(Button1(), Qt::LeftButton);
    // The query writes the upgraded number back into the box, which shows that no line break or
    // other leftover reached it.
    QCOMPARE(Edit1()->text(), queried);
    if (!queried.isEmpty()) QCOMPARE(Label("Label4")->text(), U("成功"));
  }
  // Text after the cursor stays: the paste is inserted, not put in the box's place.
  void pasteInsertsItsFirstLineAtTheCursor() {
    QApplication::clipboard()->setText(U("34\r\n56"));
    Edit1()->setText(U("1278"));
    Edit1()->setFocus(Qt::OtherFocusReason);
    // The cursor stands between 12 and 78 with nothing selected, so 34 goes in there and 56 is
    // dropped.
    Edit1()->setCursorPosition(2);
    QTest::keyClick(Edit1(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Edit1()->text(), U("123478"));
    // A single undo must take the whole paste back.
    QTest::keyClick(Edit1(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Edit1()->text(), U("1278"));
  }

  // The menu that a right click brings up over a control: the texts of its items.
  QStringList MenuOver(QWidget* control) {
    // Sent straight to the control, with the position both in its own coordinates and on the
    // screen. The menu must still be open when sendEvent returns, and it stays open afterwards:
    // the caller has to close it before asking for another.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2),
                              control->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(control, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList items;
    // An empty list means that no menu came up.
    if (menu == nullptr) return items;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) items << action->text();
    }
    return items;
  }
  void ClosePopup() {
    // Does nothing when no popup is open.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }

  // The copied lines of the query of 110101991301001: the number as typed, then as upgraded.
  static QString CopiedResults() {
    return U(
        "身份证号码: 110101991301001\n升为18位为: 110101199913010018\n校验情况: 成功\n"
        "性别: 男\n出生日期: 1999年13月01日\n户口所在地: 北京市(市辖区)东城区\n");
  }

  // The first item of the menu over the button.
  QAction* CopyItem() {
    MenuOver(Button1());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return nullptr;
    QAction* copy = menu->actions().value(0);
    menu->close();
    return copy;
  }

  // Before a query there is nothing to copy: the item is greyed and its key does nothing. After
  // one, the copy is of the number that was queried, whatever the box holds since.
  void copyIsOfTheQueriedNumberAndDisabledBeforeAQuery() {
    QApplication::clipboard()->setText(U("before"));
    QAction* copy = CopyItem();
    QVERIFY(copy != nullptr);
    QVERIFY(!copy->isEnabled());
    Button1()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Button1(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), U("before"));

    Query("110101991301001");
    Type("622927198512063780");
    copy = CopyItem();
    QVERIFY(copy != nullptr && copy->isEnabled());
    copy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), CopiedResults());
    Query("110101199003074514");
    Type("");
    Button1()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Button1(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             U("身份证号码: 110101199003074514\n校验情况: 成功\n性别: 男\n"
               "出生日期: 1990年03月07日\n户口所在地: 北京市(市辖区)东城区\n"));
  }

  void resultAreaMenuCopiesTheResults() {
    Query("110101991301001");
    // Emptied first, so that a text left from earlier cannot make the comparison pass.
    QApplication::clipboard()->clear();
    // Over every control of the result area, the edit box keeping its own menu.
    for (const char* control : {"Label9", "Label11", "GroupBox1", "Label4", "Label7", "Button1"}) {
      // The menu must hold this one item and nothing else.
      QCOMPARE(MenuOver(Find<QWidget>(control)), QStringList{U("复制结果")});
      ClosePopup();
    }
    QVERIFY(!MenuOver(Edit1()).contains(U("复制结果")));
    ClosePopup();
    // Called for the menu it leaves open; its list of texts is not needed here.
    MenuOver(Label("Label2"));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QAction* copy = menu->actions().value(0);
    QCOMPARE(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    menu->close();
    // Triggered directly after the menu has closed, in place of a click on the item.
    copy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), CopiedResults());
  }

  // Ctrl+C copies the results while the button has the focus, and the selection while the edit
  // box has it.
  void ctrlCCopiesTheResultsFromTheButtonOnly() {
    Query("110101991301001");
    QApplication::clipboard()->clear();
    Edit1()->setFocus(Qt::OtherFocusReason);
    // The first six characters of the upgraded number, the region code, so the copied text can be
    // told apart from the results.
    Edit1()->setSelection(0, 6);
    QTest::keyClick(Edit1(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), U("110101"));
    Button1()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Button1(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), CopiedResults());
  }

  // Qt's own texts follow the desktop's language: this runs under the build's locale and under
  // a Chinese one.
  void editBoxMenuSpeaksTheDesktopsLanguage() {
    // The default locale decides which word to expect, so the same test serves both runs.
    const bool chinese = QLocale().language() == QLocale::Chinese;
    const QStringList items = MenuOver(Edit1());
    ClosePopup();
    const QString paste = chinese ? U("粘贴") : U("&Paste");
    // Looks for the word inside each item, since the item's text can also hold a mnemonic or a
    // shortcut.
    QVERIFY2(std::any_of(items.begin(), items.end(),
                         [&paste](const QString& item) { return item.contains(paste); }),
             qPrintable(items.join(U(" | "))));
  }

  // The announcement a screen reader was last given: the name of the form's widget that last
  // reported the focus.
  QString Announced() const {
    const QString turn = Window()->property("idquery.AnnouncerTurn").toString();
    auto* announcer = Window()->findChild<QWidget*>(U("idquery.Announcement") + turn);
    return announcer == nullptr ? QString() : announcer->accessibleName();
  }

  // What a screen reader is told: every control's role and name, each result named after the
  // caption beside it, never after the group box, the two places each with its own; after a
  // click, the results are announced, and the button keeps no description of them.
  void controlsHaveTheirAccessibleNamesAndAQueryIsAnnounced() {
    const auto accessible = [this](const char* name) {
      return QAccessible::queryAccessibleInterface(Find<QWidget>(name));
    };
    const struct {
      const char* control;
      QAccessible::Role role;
      const char* name;
    } atStart[] = {
        {"Edit1", QAccessible::EditableText, "身份证号码"},
        {"Button1", QAccessible::Button, "查询"},
        {"GroupBox1", QAccessible::Grouping, "身份证信息"},
        {"Label7", QAccessible::StaticText, "校验情况:"},
        {"Label4", QAccessible::StaticText, "校验情况: 情况"},
        {"Label10", QAccessible::StaticText, "性别: 性别"},
        {"Label9", QAccessible::StaticText, "出生日期: 日期"},
        {"Label2", QAccessible::StaticText, "户口所在地(省份): 省份"},
        {"Label11", QAccessible::StaticText, "户口所在地(城市): 城市"},
    };
    for (const auto& c : atStart) {
      QAccessibleInterface* control = accessible(c.control);
      QVERIFY(control != nullptr);
      QCOMPARE(control->role(), c.role);
      QCOMPARE(control->text(QAccessible::Name), U(c.name));
    }
    // The start text leaves the place labels empty.
    QVERIFY(Announced().isEmpty());
    QTest::mouseClick(Button1(), Qt::LeftButton);
    QCOMPARE(accessible("Label2")->text(QAccessible::Name), U("户口所在地(省份):"));
    QCOMPARE(accessible("Label11")->text(QAccessible::Name), U("户口所在地(城市):"));
    QCOMPARE(Announced(),
             U("校验情况: 失败，性别: 女，出生日期: 份证年号月码日，户口所在地(省份):，"
               "户口所在地(城市):"));
    Query("110101991301001");
    QCOMPARE(accessible("Label4")->text(QAccessible::Name), U("校验情况: 成功"));
    const QString upgraded =
        U("升为18位为: 110101199913010018，校验情况: 成功，性别: 男，出生日期: 1999年13月01日，"
          "户口所在地(省份): 北京市，户口所在地(城市): (市辖区)东城区");
    QCOMPARE(Announced(), upgraded);
    // The same query again is announced again, by the other of the two announcers.
    QTest::mouseClick(Button1(), Qt::LeftButton);
    QCOMPARE(Announced(), upgraded.mid(upgraded.indexOf(U("校验情况"))));
    QCOMPARE(accessible("Button1")->text(QAccessible::Description), QString());
  }

  // A label cut at the group box's edge shows its whole text in a tooltip; one that fits has
  // none. The design values stay.
  void aCutLabelShowsItsWholeTextInATooltip() {
    Query("532530198010241981");
    QLabel* locality = Label("Label11");
    QVERIFY(locality->geometry().right() >= locality->parentWidget()->width());
    QVERIFY2(locality->toolTip().contains(locality->text()), qPrintable(locality->toolTip()));
    QCOMPARE(locality->pos(), QPoint(28, 69));
    QCOMPARE(Label("Label2")->toolTip(), QString());
    Query("110101199003074514");
    QCOMPARE(locality->toolTip(), QString());
  }

  void editBoxHasNoLengthLimit() {
    // More than the 32767 characters that a QLineEdit takes by default, so a box left at that
    // limit would cut the text and fail the size check.
    const QString longText(40000, QChar('7'));
    Edit1()->setText(longText);
    QCOMPARE(Edit1()->text().size(), longText.size());
    QTest::mouseClick(Button1(), Qt::LeftButton);
    QCOMPARE(Label("Label4")->text(), U("失败"));
  }

  void exceptionInAClickIsShownAndTheWindowStaysOpen_data() {
    QTest::addColumn<bool>("throwsException");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Exception") << true << U("内存不足");
    // A thrown value that is no Exception has no message, so the watch's text is expected to stay
    // empty.
    QTest::newRow("other") << false << QString();
  }
  void exceptionInAClickIsShownAndTheWindowStaysOpen() {
    QFETCH(bool, throwsException);
    QFETCH(QString, shown);
    TForm1* form = form_.get();
    // Takes the place of the query for this window only. It changes a label before it throws, so
    // the test can see that what the handler did before the exception stays.
    form->Button1->OnClick = idq::TNotifyEvent([form, throwsException](idq::TObject*) {
      form->Label4->SetCaption(idq::Utf8ToGbk("成功"));
      if (throwsException) throw idq::Exception(idq::Utf8ToGbk("内存不足"));
      throw 42;
    });
    // The watch has to run before the click, because the click does not return while a box is
    // open.
    const auto boxWatch = CloseNextMessageBox();
    QTest::mouseClick(Button1(), Qt::LeftButton);
    QCOMPARE(boxWatch->text, shown);
    // Plain text, so that a message that looks like markup is shown as it is.
    if (throwsException) QCOMPARE(boxWatch->format, Qt::PlainText);
    QVERIFY(Window()->isVisible());
    QCOMPARE(Label("Label4")->text(), U("成功"));
  }
};

int main(int argc, char** argv) {
  // No QApplication is made here, so this has to come before the tests, which create windows at
  // once.
  idq::Application->Initialize();
  FormTest test;
  // The result is 0 when all tests pass, which makes it the program's exit code.
  return QTest::qExec(&test, argc, argv);
}

#include "FormTest.moc"
