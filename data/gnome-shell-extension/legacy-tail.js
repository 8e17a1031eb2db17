function init() {
    return new QuibexWindows(ExtensionUtils.getCurrentExtension().path);
}
