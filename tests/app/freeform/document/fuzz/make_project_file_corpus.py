#!/usr/bin/env python3
"""Writes the project-file fuzzer's seed corpus: small archives made by Python's own zipfile
module (stored and deflated, several entries, a comment) and plain JSON files.

Run from anywhere: python3 tests/app/freeform/document/fuzz/make_project_file_corpus.py
"""
import io
import os
import zipfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "project_file_corpus")

DOCUMENT = (b'{"schemaVersion":8,"projectId":"project-1","mapDocuments":[{"id":"map-1"}],'
            b'"mouzaPlots":[{"id":"M","mapDocumentId":"map-1"}],"points":[{"x":0,"y":0},'
            b'{"x":30,"y":0},{"x":30,"y":40}],"exactPoints":[]}')
WRAPPER = (b'{"type":"quillmark-project","version":1,"name":"P","savedAt":1700000000000,"data":'
           + DOCUMENT + b'}')


def archive(entries, method, comment=b""):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression=method) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = method
            z.writestr(info, data)
        z.comment = comment
    return out.getvalue()


def main():
    os.makedirs(HERE, exist_ok=True)
    seeds = {
        "stored.zip": archive([("project.json", WRAPPER)], zipfile.ZIP_STORED),
        "deflated.zip": archive([("project.json", WRAPPER)], zipfile.ZIP_DEFLATED),
        "several.zip": archive([("readme.txt", b"hello"), ("Project.JSON", DOCUMENT)],
                               zipfile.ZIP_DEFLATED, comment=b"note"),
        "wrapper.json": WRAPPER,
        "bare_bom.json": b"\xef\xbb\xbf" + DOCUMENT,
    }
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
