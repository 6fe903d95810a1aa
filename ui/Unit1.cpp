#include "Unit1.h"

#include <core/DivisionTable.h>
#include <core/Query.h>
#include <data/BuiltInTable.h>
#include <platform/CodePage.h>

#include <string>
#include <string_view>

namespace idq {

TForm1* Form1 = nullptr;

namespace {

// The design texts are written in UTF-8 here and handed to the window as GBK.
std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

TFont FontA() { return {Gbk("宋体"), -13, false, clWindowText}; }
TFont FontB(bool bold) { return {Gbk("宋体"), -16, bold, clWindowText}; }

// What the number box holds, as the copied results and a screen reader name it.
constexpr std::string_view kNumberLabel = "身份证号码";

// What a screen reader says for a result label: the caption beside it, then the result.
std::string Captioned(const std::string& caption, const TLabel& result) {
  const std::string text = result.Caption();
  return text.empty() ? caption : caption + ' ' + text;
}

// The province and the locality share one caption: each is named with its design text too,
// "户口所在地(省份):", so that a screen reader tells them apart.
std::string PlaceCaption(const TLabel& caption, std::string_view part) {
  std::string text = caption.Caption();
  if (text.ends_with(':')) text.pop_back();
  return text + '(' + Gbk(part) + "):";
}

}  // namespace

// The window's design, control by control in the order the form creates them.
TForm1::TForm1() {
  SetCaption(Gbk("身份证信息查询软件"));
  SetPosition(304, 154);
  SetClientSize(220, 166);
  SetColor(clBtnFace);
  SetFont({"MS Sans Serif", -11, false, clWindowText});

  Label1 = Create<TLabel>();
  Label1->SetName("Label1");
  Label1->SetBounds(0, 34, 3, 13);

  Label4 = Create<TLabel>();
  Label4->SetName("Label4");
  Label4->SetBounds(179, 4, 34, 16);
  Label4->SetFont(FontB(true));
  Label4->SetCaption(Gbk("情况"));

  Label7 = Create<TLabel>();
  Label7->SetName("Label7");
  Label7->SetBounds(106, 4, 72, 16);
  Label7->SetFont(FontB(false));
  Label7->SetCaption(Gbk("校验情况:"));

  Label3 = Create<TLabel>();
  Label3->SetName("Label3");
  Label3->SetBounds(4, 8, 7, 13);
  Label3->SetFont(FontA());

  Edit1 = Create<TEdit>();
  Edit1->SetName("Edit1");
  Edit1->SetBounds(2, 27, 145, 21);
  Edit1->SetText(Gbk("输入身份证号码"));
  Edit1->SetTabOrder(0);
  Edit1->SetAccessibleName(Gbk(kNumberLabel));

  Button1 = Create<TButton>();
  Button1->SetName("Button1");
  Button1->SetBounds(152, 25, 65, 25);
  Button1->SetCaption(Gbk("查询"));
  Button1->SetTabOrder(1);
  Button1->OnClick = {this, &TForm1::Button1Click};

  GroupBox1 = Create<TGroupBox>();
  GroupBox1->SetName("GroupBox1");
  GroupBox1->SetBounds(1, 50, 217, 89);
  GroupBox1->SetCaption(Gbk("身份证信息"));
  GroupBox1->SetTabOrder(2);

  Label5 = GroupBox1->Create<TLabel>();
  Label5->SetName("Label5");
  Label5->SetBounds(8, 53, 72, 13);
  Label5->SetFont(FontA());
  Label5->SetCaption(Gbk("户口所在地:"));

  Label6 = GroupBox1->Create<TLabel>();
  Label6->SetName("Label6");
  Label6->SetBounds(9, 37, 59, 13);
  Label6->SetFont(FontA());
  Label6->SetCaption(Gbk("出生日期:"));

  Label8 = GroupBox1->Create<TLabel>();
  Label8->SetName("Label8");
  Label8->SetBounds(10, 21, 33, 13);
  Label8->SetFont(FontA());
  Label8->SetCaption(Gbk("性别:"));

  Label9 = GroupBox1->Create<TLabel>();
  Label9->SetName("Label9");
  Label9->SetBounds(72, 37, 26, 13);
  Label9->SetFont(FontA());
  Label9->SetCaption(Gbk("日期"));

  Label10 = GroupBox1->Create<TLabel>();
  Label10->SetName("Label10");
  Label10->SetBounds(49, 21, 26, 13);
  Label10->SetFont(FontA());
  Label10->SetCaption(Gbk("性别"));

  Label11 = GroupBox1->Create<TLabel>();
  Label11->SetName("Label11");
  Label11->SetBounds(28, 69, 26, 13);
  Label11->SetFont(FontA());
  Label11->SetCaption(Gbk("城市"));

  Label2 = GroupBox1->Create<TLabel>();
  Label2->SetName("Label2");
  Label2->SetBounds(81, 53, 26, 13);
  Label2->SetFont(FontA());
  Label2->SetCaption(Gbk("省份"));

  Memo1 = Create<TMemo>();
  Memo1->SetName("Memo1");
  Memo1->SetBounds(3, 144, 213, 20);
  Memo1->SetEnabled(false);
  Memo1->SetScrollBars(false);
  Memo1->SetTabOrder(3);
  Memo1->Lines().SetText(BuiltInDivisionTable().Text());

  copyResults_ = PopupMenu().Add(Gbk("复制结果"));
  copyResults_->CtrlKey = 'C';
  copyResults_->Enabled = false;
  copyResults_->OnClick = {this, &TForm1::CopyResultsClick};
  NameResults();
}

std::string TForm1::NameResults() {
  const std::pair<std::string, TLabel*> captioned[] = {{Label7->Caption(), Label4},
                                                       {Label8->Caption(), Label10},
                                                       {Label6->Caption(), Label9},
                                                       {PlaceCaption(*Label5, "省份"), Label2},
                                                       {PlaceCaption(*Label5, "城市"), Label11}};
  std::string names;
  for (const auto& [caption, result] : captioned) {
    const std::string name = Captioned(caption, *result);
    result->SetAccessibleName(name);
    names += (names.empty() ? "" : Gbk("，")) + name;
  }
  return names;
}

void TForm1::Button1Click(TObject* /*Sender*/) {
  // The table is a read-only view of the lines the memo holds.
  const TStrings& rows = Memo1->Lines();
  const std::string input = Edit1->Text();
  const TQueryResult result =
      QueryIdNumber(input, TDivisionTable::View(rows.Text(), rows.LineEnds()));
  Label3->SetCaption(result.UpgradeNotice);
  if (!result.UpgradedNumber.empty()) Edit1->SetText(result.UpgradedNumber);
  Label4->SetCaption(result.CheckText);
  Label4->SetFontColor(result.CheckColor);
  Label9->SetCaption(result.BirthDateText);
  Label9->SetFontColor(result.BirthDateColor);
  Label10->SetCaption(result.SexText);
  Label10->SetFontColor(result.SexColor);
  Label2->SetCaption(result.ProvinceText);
  Label2->SetFontColor(result.ProvinceColor);
  Label11->SetCaption(result.LocalityText);
  Label11->SetFontColor(result.LocalityColor);
  queried_ = input;
  answer_ = result;
  copyResults_->Enabled = true;
  // A screen reader says nothing of the labels' changes: the notice with the upgraded number and
  // the results, as the labels are named, are said at once.
  const std::string results = NameResults();
  const std::string notice = Label3->Caption();
  Announce(notice.empty() ? results : notice + ' ' + Edit1->Text() + Gbk("，") + results);
}

void TForm1::CopyResultsClick(TObject* /*Sender*/) {
  // What was queried, not what the box holds now; the captions end in a colon already.
  std::string text = Gbk(kNumberLabel) + ": " + queried_ + '\n';
  if (!answer_.UpgradedNumber.empty()) {
    text += answer_.UpgradeNotice + ' ' + answer_.UpgradedNumber + '\n';
  }
  const std::string lines[] = {
      Label7->Caption() + ' ' + answer_.CheckText,
      Label8->Caption() + ' ' + answer_.SexText,
      Label6->Caption() + ' ' + answer_.BirthDateText,
      Label5->Caption() + ' ' + answer_.ProvinceText + answer_.LocalityText,
  };
  for (const std::string& line : lines) text += line + '\n';
  Clipboard()->SetAsText(text);
}

}  // namespace idq
