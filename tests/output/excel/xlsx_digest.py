"""Prints every member of a saved workbook (the zip) as: name TAB size TAB sha256
of its content, sorted by name. The save time in docProps/core.xml is masked, so
two saves of the same workbook print the same lines."""
import hashlib
import re
import sys
import zipfile


def main():
    with zipfile.ZipFile(sys.argv[1]) as z:
        for name in sorted(z.namelist()):
            data = z.read(name)
            if name == "docProps/core.xml":
                data = re.sub(rb"(<dcterms:(created|modified)[^>]*>)[^<]*", rb"\1-", data)
            print("%s\t%d\t%s" % (name, len(data), hashlib.sha256(data).hexdigest()))


main()
