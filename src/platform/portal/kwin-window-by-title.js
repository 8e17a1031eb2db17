// Run by KWin for Quibex: finds the window that Quibex's title rule picks (an exact caption
// first, then the first caption that begins with the title), activates it when asked, and
// reports back over D-Bus. `quibexRequest` is defined before this text, as data:
// { title, activate, service, path, interface, run }.
(function (request) {
    // Plasma 6 names windows "windows", Plasma 5 "clients".
    var plasma6 = typeof workspace.windowList === "function";
    var windows = plasma6 ? workspace.windowList() : workspace.clientList();
    function active() {
        return plasma6 ? workspace.activeWindow : workspace.activeClient;
    }

    var exact = null;
    var beginsWith = null;
    for (var i = 0; i < windows.length; ++i) {
        var window = windows[i];
        if (!window || !(window.normalWindow || window.dialog))
            continue;
        var caption = String(window.caption);
        if (caption === request.title) {
            exact = window;
            break;
        }
        if (beginsWith === null && request.title !== "" &&
            caption.substring(0, request.title.length) === request.title)
            beginsWith = window;
    }
    var found = exact !== null ? exact : beginsWith;
    var match = exact !== null ? "exact" : beginsWith !== null ? "begins-with" : "none";
    if (request.title === "") {
        found = null;
        match = "none";
    }

    var activated = false;
    if (request.activate && found !== null) {
        if (plasma6)
            workspace.activeWindow = found;
        else
            workspace.activeClient = found;
        activated = active() === found;
    }
    callDBus(request.service, request.path, request.interface, "Report", request.run, match,
             activated);
})(quibexRequest);
