#pragma once

#include <core/Query.h>
#include <widgets/Forms.h>
#include <widgets/StdCtrls.h>

#include <string>

namespace idq {

// The program's one window: the number box, the query button and the labels that show a query's
// results; Memo1 holds the division table.
class TForm1 : public TForm {
 public:
  TForm1();

  TEdit* Edit1;
  TLabel* Label1;
  TButton* Button1;
  TLabel* Label4;
  TLabel* Label7;
  TGroupBox* GroupBox1;
  TLabel* Label5;
  TLabel* Label6;
  TLabel* Label8;
  TLabel* Label9;
  TLabel* Label10;
  TLabel* Label11;
  TMemo* Memo1;
  TLabel* Label2;
  TLabel* Label3;

  // Queries the text of Edit1 against the rows of Memo1 and shows every result.
  void Button1Click(TObject* Sender);
  // Puts the last query on the clipboard: the number as typed, the upgraded one with its notice,
  // then one "label: value" line per result.
  void CopyResultsClick(TObject* Sender);

 private:
  // Names each result label after the caption beside it, with its result; returns the names.
  std::string NameResults();

  TMenuItem* copyResults_ = nullptr;  // enabled once there is a query to copy
  // The last query: the text it was asked for, as typed, and its results.
  std::string queried_;
  TQueryResult answer_;
};

extern TForm1* Form1;

}  // namespace idq
