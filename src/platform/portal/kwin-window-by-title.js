// Run by KWin for Quibex: finds the window that Quibex's title rule picks (an exact caption
// first, then one that begins with the title; among equals the topmost), activates it when
// asked, and reports back over D-Bus, once more when the window becomes active only later.
// `quibexRequest` is defined before this text, as data:
// { title, activate, service, path, interface, run, ownPid }.
(function (request) {
    // Plasma 6 names windows "windows", Plasma 5 "clients".
    var plasma6 = typeof workspace.windowList === "function";
    var windows = plasma6 ? workspace.windowList() : workspace.clientList();
    function active() {
        return plasma6 ? workspace.activeWindow : workspace.activeClient;
    }

    // The list keeps the order windows came in; each window's stackingOrder tells which is on
    // top (Plasma 5 offers scripts no stacking list of the workspace).
    var names = ["none", "begins-with", "exact"];
    var found = null;
    var level = 0; // into names
    for (var i = 0; i < windows.length && request.title !== ""; ++i) {
        var window = windows[i];
        if (!window || !(window.normalWindow || window.dialog))
            continue;
        var caption = String(window.caption);
        var here = caption === request.title ? 2
                 : caption.substring(0, request.title.length) === request.title ? 1
                 : 0;
        if (here > level ||
            (here !== 0 && here === level && window.stackingOrder > found.stackingOrder)) {
            found = window;
            level = here;
        }
    }
    var match = names[level];
    // A window of Quibex itself is never activated for keys: they would press its own buttons.
    var own = found !== null && found.pid === request.ownPid;

    function report(activated) {
        callDBus(request.service, request.path, request.interface, "Report", request.run, match,
                 activated, own);
    }
    if (request.activate && found !== null && !own)
        activateAndReport(found, report);
    else
        report(false);

    // KWin makes a window of XWayland active only once the X server has answered, a moment
    // after it was asked: one not active at once is reported again when KWin says it became so.
    function activateAndReport(window, report) {
        if (plasma6)
            workspace.activeWindow = window;
        else
            workspace.activeClient = window;
        report(active() === window);
        if (active() === window)
            return;
        var activated = plasma6 ? workspace.windowActivated : workspace.clientActivated;
        function onActivated(which) {
            if (which !== window)
                return;
            activated.disconnect(onActivated);
            report(true);
        }
        activated.connect(onActivated);
    }
})(quibexRequest);
