"""The layer check: an include that points up, or a folder outside the layer
list, is refused; includes of the own layer and of lower ones pass."""
import importlib.util
from pathlib import Path

import pytest

SCRIPT = Path(__file__).resolve().parents[2] / 'scripts' / 'check-layers.py'
spec = importlib.util.spec_from_file_location('check_layers', SCRIPT)
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)


@pytest.mark.parametrize('path, text, refused', [
    ('util/Dates.cpp', '#include "util/Text.h"\n', None),
    ('ui/MsgBox.cpp', '#include "util/SUB.h"\n#include "ui/Screen.h"\n', None),
    ('app/StubMain.win.cpp', '#include "update/Settings.h"\n#include "net/ProgBar.h"\n', None),
    ('util/Dates.cpp', '#include "ui/SUB.h"\n', 'ui/ (above util/)'),
    ('net/ProgBar.win.cpp', '  #  include "app/MainWindow.h"\n', 'app/ (above net/)'),
    ('util/Ini.win.cpp', '#include "core/DebugOut.h"\n', 'core/ (above util/)'),
    ('core/Roles.cpp', '#include "util/Text.h"\n', 'core/ (a folder that is no layer)'),
])
def test_includes(tmp_path, path, text, refused):
    file = tmp_path / path
    file.parent.mkdir(parents=True)
    file.write_text('#include <windows.h>\n' + text)
    (tmp_path / 'entry.cpp').write_text('#include "app/Startup.h"\n')  # the entry sits above every layer
    found = [what for _, what in check_layers.offending_includes(tmp_path)]
    assert found == ([refused] if refused else [])


def test_the_sources_keep_their_layers():
    assert check_layers.offending_includes(SCRIPT.parents[1] / 'src') == []
