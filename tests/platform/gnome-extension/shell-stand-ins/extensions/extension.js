// Stand-in for GNOME Shell's extensions/extension.js, as far as Quibex's extension uses it:
// the class its default export extends, which the shell constructs with the extension's
// metadata (the shell's adds the folder it loaded the extension from as metadata.path).
import Gio from 'gi://Gio';

export class Extension {
    constructor(metadata) {
        this.metadata = metadata;
        this.uuid = metadata.uuid;
        this.dir = Gio.File.new_for_path(metadata.path);
        this.path = metadata.path;
    }
}
