export default class QuibexWindowsExtension extends Extension {
    enable() {
        this._windows = new QuibexWindows(this.path);
        this._windows.enable();
    }

    disable() {
        this._windows.disable();
        this._windows = null;
    }
}
