// The window's click handler and what the page adds to it: Enter queries, a pasted cell is cut
// at its line break, 复制结果 copies the results, and each query is announced to screen readers.
(async () => {
  const { query } = bindCore(await createIdqueryCore());
  const byId = (id) => document.getElementById(id);
  const [edit, button, copy, announce] = ["Edit1", "Button1", "copy", "announce"].map(byId);
  const colours = { green: "#008000", red: "#ff0000", blue: "#0000ff" };
  // The result labels, each after the caption a screen reader says before it.
  const results = [
    ["Label7", "Label4"],
    ["Label8", "Label10"],
    ["Label6", "Label9"],
    ["Label5", "Label2"],
    ["Label5", "Label11"],
  ].map(([caption, result]) => [byId(caption), byId(result)]);

  function show(id, text, colour) {
    byId(id).textContent = text;
    if (colour) byId(id).style.color = colour;
  }

  function Button1Click() {
    const result = query(edit.value);
    show("Label3", result.upgrade_notice);
    if (result.upgraded_number !== "") edit.value = result.upgraded_number;
    show("Label4", result.check_text, result.check_passed ? colours.green : colours.red);
    show("Label9", result.birth_date, colours.blue);
    show("Label10", result.sex, colours.blue);
    show("Label2", result.province, colours.blue);
    show("Label11", result.locality, colours.blue);
    const said = results.map(([caption, label]) => `${caption.textContent} ${label.textContent}`).join("，");
    announce.textContent = result.upgrade_notice ? `${result.upgrade_notice} ${edit.value}，${said}` : said;
  }

  button.addEventListener("click", Button1Click);
  edit.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && !event.isComposing) Button1Click();
  });
  // A cell copied from a spreadsheet ends in a line break: only its first line is the number.
  edit.addEventListener("paste", (event) => {
    const pasted = event.clipboardData?.getData("text/plain") ?? "";
    event.preventDefault();
    edit.setRangeText(pasted.split(/[\r\n]/)[0], edit.selectionStart, edit.selectionEnd, "end");
  });
  copy.addEventListener("click", () => {
    const lines = [
      `身份证号码: ${edit.value}`,
      `${byId("Label7").textContent} ${byId("Label4").textContent}`,
      `${byId("Label8").textContent} ${byId("Label10").textContent}`,
      `${byId("Label6").textContent} ${byId("Label9").textContent}`,
      `${byId("Label5").textContent} ${byId("Label2").textContent}${byId("Label11").textContent}`,
    ];
    const text = lines.join("\n") + "\n";
    // A page from disk may be refused the clipboard API; the older copy command still works.
    navigator.clipboard.writeText(text).catch(() => {
      const scratch = document.createElement("textarea");
      scratch.value = text;
      document.body.append(scratch);
      scratch.select();
      document.execCommand("copy");
      scratch.remove();
      copy.focus();
    });
  });
})();
