// Runs the GNOME Shell extension's copy of the title rule, title-rule.js, over cases given as
// JSON ([{titles, wanted}, ...]) and writes its answers as JSON, one for each case in order:
// null or {index, match}; to a file, apart from whatever gjs itself prints.
// Run as: gjs title-rule-harness.js RULE CASES ANSWERS
const {GLib} = imports.gi;

function readText(path) {
    const [, bytes] = GLib.file_get_contents(path);
    return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
}

const [rulePath, casesPath, answersPath] = ARGV;
// The file has neither imports nor exports: the extension's build puts its text into both
// forms of extension.js as it is, and so it is evaluated here.
const chooseTitle = new Function(`${readText(rulePath)}\n; return quibexChooseTitle;`)();
const answers = JSON.parse(readText(casesPath)).map(c => chooseTitle(c.titles, c.wanted));
GLib.file_set_contents(answersPath, JSON.stringify(answers));
