#!/usr/bin/python3
# Writes the two import templates that the program carries in its folder "导入模板": the header row the
# import skips and one sample row, in the column order the import reads. Run with Debian's python3
# (python3-xlwt); the output is committed under programfiles/.
import os
import sys

import xlwt

TEMPLATES = {
    "商品信息导入格式.xls": (["商品名称", "型号规格", "单位", "单价"],
                     ["矿泉水", "550ml", "瓶", 2.5]),
    "呼叫内容导入格式.xls": (["议题", "内容", "时间"],
                     ["年度工作报告", "财务部 张三", "2024-05-08 10:00:00"]),
}


def write(path, header, sample):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    bold = xlwt.easyxf("font: bold on")
    for column, title in enumerate(header):
        sheet.write(0, column, title, bold)
        sheet.col(column).width = 256 * 20
    for column, value in enumerate(sample):
        sheet.write(1, column, value)
    book.save(path)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "programfiles", "导入模板")
    os.makedirs(folder, exist_ok=True)
    for name, (header, sample) in TEMPLATES.items():
        write(os.path.join(folder, name), header, sample)


if __name__ == "__main__":
    main()
