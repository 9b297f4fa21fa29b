"""Where the host takes the runtime and the managed assemblies from."""
import os
import sys

import pytest

import velmor_standin as kit
from startup import calls, start


def chosen_runtime(report):
    (load,) = calls(report, "coreclr_wrap_load")
    return os.path.dirname(load["path"])


def app_paths(report):
    (init,) = calls(report, "coreclr_wrap_initialize")
    return dict(init["properties"])["APP_PATHS"].split(":")


@pytest.mark.parametrize("folders, chosen", [
    ({"netcore3.1": "full", "netcore6.0": "full"}, "netcore6.0"),
    ({"netcore3.1": "full", "netcore6.0": None}, "netcore3.1"),
    ({"netcore9.9": "full", "netcore10.0": "full"}, "netcore10.0"),
    ({"netcore03.01": "full", "netcore2.2": "full"}, "netcore03.01"),
    ({"netcore3.1": "full", "netcore7.0.1": "full", "netcore8": "full", "netcore.9": "full",
      "netcore9.": "full", "netcore-9.1": "full", "netcore 9.1": "full", "netcore9.1a": "full",
      "NetCore9.1": "full", "net9.1": "full"}, "netcore3.1"),
])
def test_highest_runtime_folder_holding_the_loader(tmp_path, folders, chosen):
    root = kit.make_runtime_root(tmp_path, folders)
    report = start(runtime_root=root)
    assert report["ok"], report
    assert chosen_runtime(report) == os.path.join(root, chosen)


@pytest.mark.parametrize("make", [os.mkdir, os.mkfifo], ids=["directory", "fifo"])
def test_an_entry_named_like_the_loader_that_is_no_file_holds_no_loader(tmp_path, make):
    """Neither is opened: opening a FIFO would wait for a writer."""
    root = kit.make_runtime_root(tmp_path, {"netcore9.0": "full", "netcore10.0": None})
    make(os.path.join(root, "netcore10.0", kit.LOADER_NAME))
    report = start(runtime_root=root, timeout=30)
    assert report["ok"], report
    assert chosen_runtime(report) == os.path.join(root, "netcore9.0")


def test_linked_runtime_folder_is_ignored_and_trailing_slash_is_the_same(tmp_path):
    root = kit.make_runtime_root(tmp_path / "runtimes", {"netcore3.1": "full"})
    real = kit.make_runtime_root(tmp_path / "elsewhere", {"netcore9.0": "full"})
    os.symlink(os.path.join(real, "netcore9.0"), os.path.join(root, "netcore9.0"))
    report = start(runtime_root=root + "/")
    assert report["ok"], report
    assert chosen_runtime(report) == os.path.join(root, "netcore3.1")


def test_assembly_folders_in_reverse_listing_order_gravia_last(tmp_path):
    assemblies = tmp_path / "assemblies"
    for name in ("a", "gravia", "b", "c"):
        (assemblies / name).mkdir(parents=True)
    (assemblies / "file.dll").write_text("x")
    os.symlink(assemblies / "a", assemblies / "linked")
    report = start(assembly_root=str(assemblies))
    paths = app_paths(report)
    runtime = chosen_runtime(report)
    listing = [e.name for e in os.scandir(assemblies)
               if e.is_dir(follow_symlinks=False) and e.name != "gravia"]
    assert paths == [str(assemblies / n) for n in reversed(listing)] + [
        str(assemblies / "gravia"), runtime]
    # This tree has no interop assembly: the exchange host cannot bind.
    assert not report["ok"]


def test_runtime_folder_among_the_assembly_folders_is_listed_once(tmp_path):
    root = kit.make_runtime_root(tmp_path / "rt", {"netcore6.0": "full"})
    report = start(runtime_root=root, assembly_root=root)
    assert app_paths(report) == [os.path.join(root, "netcore6.0")]


def test_unset_assembly_variable_means_the_executable_folder(tmp_path):
    root = kit.make_runtime_root(tmp_path, {"netcore6.0": "full"})
    report = start(runtime_root=root, assembly_root="")
    exe_folder = os.path.dirname(os.path.realpath(sys.executable))
    assert app_paths(report) == [exe_folder, os.path.join(root, "netcore6.0")]


def test_empty_assembly_root_gives_only_the_runtime_folder(tmp_path):
    root = kit.make_runtime_root(tmp_path / "rt", {"netcore6.0": "full"})
    (tmp_path / "empty").mkdir()
    report = start(runtime_root=root, assembly_root=str(tmp_path / "empty"))
    assert app_paths(report) == [os.path.join(root, "netcore6.0")]
