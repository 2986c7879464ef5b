#!/usr/bin/env python3
"""Refuses an #include that points up the layers of src/.

Each folder under src/ is one layer; a file may include headers of its own
layer and of the layers below it, never of a layer above. Bottom to top:

  util     text, numbers, dates, files, processes, registry/INI, system
           information, delimited lists, the debug channel
  env      the process's surroundings: shell folders and path variables,
           command-line switches, the trace file
  ui       message box, screen, markup, user language name
  net      download abort, progress notifier, HTTP client
  package  package format, reading and extracting packages
  update   agent settings, state and test mode
  app      entry and roles, StubMain, the main window, the setup run, the
           transient copy

Run with no arguments from anywhere; prints each offending include and exits 1.
"""
import re
import sys
from pathlib import Path

LAYERS = ['util', 'env', 'ui', 'net', 'package', 'update', 'app']
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/[^"]+"', re.M)


def offending_includes(src: Path):
    """(file, included layer) for each include that points up or to no layer."""
    found = []
    for path in sorted(src.rglob('*')):
        if path.suffix not in ('.h', '.cpp') or path.parent == src:
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in LAYERS:
            found.append((path, f'{layer}/ (a folder that is no layer)'))
            continue
        for included in INCLUDE.findall(path.read_text(errors='replace')):
            if included not in LAYERS or LAYERS.index(included) > LAYERS.index(layer):
                found.append((path, f'{included}/ (above {layer}/)'))
    return found


def main():
    src = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[1] / 'src'
    found = offending_includes(src)
    for path, what in found:
        print(f'{path}: includes {what}; layers, bottom to top: {" < ".join(LAYERS)}')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
