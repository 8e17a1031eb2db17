// Quibex's title rule, kept in step with the program's own by a test that runs the program's
// table of cases through it: a title equal to the wanted one first, then one that begins with
// it; among equals the first given (the most recently used). An empty wanted title matches
// nothing. The answer: the index into titles and 'exact' or 'begins-with', or null.
function quibexChooseTitle(titles, wanted) {
    if (wanted === '')
        return null;
    let index = -1;
    let level = 0;
    for (let i = 0; i < titles.length; ++i) {
        const title = titles[i];
        const here = title === wanted ? 2 : title.startsWith(wanted) ? 1 : 0;
        if (here > level) {
            index = i;
            level = here;
        }
    }
    return level === 0 ? null : {index, match: level === 2 ? 'exact' : 'begins-with'};
}
