// Quibex's GNOME Shell extension, in the form GNOME Shell 43 and 44 load.
'use strict';
const {Gio, GLib, Meta} = imports.gi;
const Main = imports.ui.main;
const ExtensionUtils = imports.misc.extensionUtils;
