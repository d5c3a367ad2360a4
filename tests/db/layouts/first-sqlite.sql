-- The embedded database: every table of the program, its indexes and the shared bill-line counter.
-- Dates are TEXT "YYYY-MM-DD", date-times TEXT "YYYY-MM-DD HH:MM:SS". Name-like texts sort by pinyin
-- through the collation that every connection registers.

-- Operators.
CREATE TABLE zgxxb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    py TEXT,
    zgxm TEXT COLLATE pinyin,
    bz TEXT COLLATE pinyin,
    mm TEXT,
    qxmc TEXT
);

-- Waiting list: entries, topic groups and the topic list.
CREATE TABLE x_waitb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    xm TEXT COLLATE pinyin,
    drq TEXT,
    sj TEXT,
    zt TEXT,
    dqyt TEXT COLLATE pinyin,
    zdhm TEXT,
    pxid INTEGER
);
CREATE INDEX x_waitb_order ON x_waitb (drq, zt, pxid, iid);
CREATE INDEX x_waitb_topic ON x_waitb (dqyt, drq);

CREATE TABLE x_waitbhz (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    dqyt TEXT COLLATE pinyin,
    drq TEXT,
    zdhm TEXT,
    zt TEXT,
    pxid INTEGER
);
CREATE INDEX x_waitbhz_topic ON x_waitbhz (drq, dqyt);
CREATE INDEX x_waitbhz_order ON x_waitbhz (drq, pxid);

CREATE TABLE x_dqytb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    dqyt TEXT COLLATE pinyin
);

-- Called history.
CREATE TABLE x_pdhmb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    pdhm TEXT COLLATE pinyin,
    sj TEXT,
    drq TEXT,
    dqyt TEXT COLLATE pinyin,
    zdhm TEXT
);
CREATE INDEX x_pdhmb_day ON x_pdhmb (drq, zdhm, iid);

-- The tables the display-screen and announcer program reads. Nothing sorts them by their texts, so
-- they carry no collation and stay readable by any tool; iid gives the announcer the order of its rows.
CREATE TABLE x_yyb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    nr TEXT,
    bz TEXT,
    drq TEXT,
    xsbz TEXT
);
CREATE INDEX x_yyb_day ON x_yyb (drq);

CREATE TABLE x_dlzb (
    ksbh TEXT PRIMARY KEY,
    hang1 TEXT,
    hang2 TEXT,
    drq TEXT
);

CREATE TABLE x_xytb (xyt TEXT);
CREATE TABLE x_fymcb (fymc TEXT);
CREATE TABLE lbb (lbmc TEXT);

-- Bill lines: the work table and the saved lines copy whole rows into each other, so both have the
-- same columns in the same order and draw iid from one counter (the triggers below).
CREATE TABLE x_djmxlsb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    djh TEXT,
    khmc TEXT COLLATE pinyin,
    khzjh TEXT,
    khdh TEXT,
    khdz TEXT COLLATE pinyin,
    drq TEXT,
    jsr TEXT COLLATE pinyin,
    ywy TEXT COLLATE pinyin,
    spmc TEXT COLLATE pinyin,
    spzjh TEXT,
    xhgg TEXT COLLATE pinyin,
    dw TEXT COLLATE pinyin,
    dj REAL,
    sl REAL,
    je REAL,
    zkhje REAL,
    zhdj REAL,
    bz TEXT COLLATE pinyin,
    zdjh TEXT,
    skfs TEXT COLLATE pinyin,
    sgdh TEXT,
    zbh TEXT COLLATE pinyin,
    sj TEXT
);

CREATE TABLE x_djmxb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    djh TEXT,
    khmc TEXT COLLATE pinyin,
    khzjh TEXT,
    khdh TEXT,
    khdz TEXT COLLATE pinyin,
    drq TEXT,
    jsr TEXT COLLATE pinyin,
    ywy TEXT COLLATE pinyin,
    spmc TEXT COLLATE pinyin,
    spzjh TEXT,
    xhgg TEXT COLLATE pinyin,
    dw TEXT COLLATE pinyin,
    dj REAL,
    sl REAL,
    je REAL,
    zkhje REAL,
    zhdj REAL,
    bz TEXT COLLATE pinyin,
    zdjh TEXT,
    skfs TEXT COLLATE pinyin,
    sgdh TEXT,
    zbh TEXT COLLATE pinyin,
    sj TEXT
);
CREATE INDEX x_djmxb_bill ON x_djmxb (djh);
CREATE INDEX x_djmxb_day ON x_djmxb (drq);
CREATE INDEX x_djmxb_customer ON x_djmxb (khmc, drq);

-- SQLite writes a table's own counter back when the inserting statement ends, so each trigger
-- raises the other table's counter: both then stay above every id either table holds.
INSERT INTO sqlite_sequence (name, seq) VALUES ('x_djmxlsb', 0), ('x_djmxb', 0);
CREATE TRIGGER x_djmxlsb_shared_iid AFTER INSERT ON x_djmxlsb
BEGIN
    UPDATE sqlite_sequence SET seq = NEW.iid WHERE name = 'x_djmxb' AND seq < NEW.iid;
END;
CREATE TRIGGER x_djmxb_shared_iid AFTER INSERT ON x_djmxb
BEGIN
    UPDATE sqlite_sequence SET seq = NEW.iid WHERE name = 'x_djmxlsb' AND seq < NEW.iid;
END;

-- Remembered prices per customer, goods and spec.
CREATE TABLE x_khdjb (
    khmc TEXT COLLATE pinyin,
    spmc TEXT COLLATE pinyin,
    xhgg TEXT COLLATE pinyin,
    xsdj REAL
);
CREATE INDEX x_khdjb_key ON x_khdjb (khmc, spmc, xhgg);

-- Remembered remarks.
CREATE TABLE x_bzsmb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    bzsm TEXT COLLATE pinyin,
    pyzjh TEXT
);

-- Saved bill headers.
CREATE TABLE x_djhzb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    djh TEXT,
    khmc TEXT COLLATE pinyin,
    khzjh TEXT,
    khdh TEXT,
    khdz TEXT COLLATE pinyin,
    drq TEXT,
    jsr TEXT COLLATE pinyin,
    zsl REAL,
    zje REAL,
    ywy TEXT COLLATE pinyin,
    zkhje REAL,
    skfs TEXT COLLATE pinyin,
    sgdh TEXT,
    bzsm TEXT COLLATE pinyin,
    ssje REAL,
    zlje REAL,
    zbh TEXT COLLATE pinyin
);
CREATE INDEX x_djhzb_bill ON x_djhzb (djh);
CREATE INDEX x_djhzb_day ON x_djhzb (drq);
CREATE INDEX x_djhzb_customer ON x_djhzb (khmc, drq);

-- Print buffers: page headers and lines of the last printout.
CREATE TABLE tb_khb (
    khmc TEXT,
    khdh TEXT,
    khdz TEXT,
    gsmc TEXT,
    gsdh TEXT,
    gsdz TEXT,
    jsr TEXT,
    drq TEXT,
    djh TEXT,
    jedx TEXT,
    zdjh TEXT,
    zje TEXT,
    zsl TEXT,
    ywy TEXT,
    sgdh TEXT,
    zkhje TEXT,
    skje TEXT,
    zlje TEXT,
    skfs TEXT,
    zjs INTEGER,
    bzsm TEXT,
    zbh TEXT,
    tp BLOB,
    ddbh TEXT,
    khbh TEXT,
    pyzjh TEXT,
    lxr TEXT,
    lxdh TEXT,
    ddsl REAL,
    ddje REAL,
    czy TEXT,
    htbh TEXT,
    ddzt TEXT
);

CREATE TABLE tb_mxb (
    djh TEXT,
    khmc TEXT,
    khzjh TEXT,
    khdh TEXT,
    khdz TEXT,
    drq TEXT,
    jsr TEXT,
    spmc TEXT,
    spzjh TEXT,
    xhgg TEXT,
    dw TEXT,
    dj TEXT,
    sl TEXT,
    je TEXT,
    jedx TEXT,
    bz TEXT,
    zdjh TEXT,
    zkhje TEXT,
    skfs TEXT,
    ixh INTEGER,
    zhdj TEXT,
    strdrq TEXT,
    ddbh TEXT,
    khbh TEXT,
    ddsl REAL,
    ddje REAL,
    bzsm TEXT,
    yfkje REAL,
    qkje REAL
);

-- Customers and goods.
CREATE TABLE x_khmcb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    khmc TEXT COLLATE pinyin,
    khdh TEXT,
    khdz TEXT COLLATE pinyin,
    pyzjh TEXT
);
CREATE INDEX x_khmcb_name ON x_khmcb (khmc);

CREATE TABLE x_spmcb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    spmc TEXT COLLATE pinyin,
    xhgg TEXT COLLATE pinyin,
    dw TEXT COLLATE pinyin,
    dj REAL,
    pyzjh TEXT
);
CREATE INDEX x_spmcb_name ON x_spmcb (spmc, pyzjh);

-- Payment methods and table numbers.
CREATE TABLE x_skfsb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    skfs TEXT COLLATE pinyin
);

CREATE TABLE x_zbhb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    zbh TEXT COLLATE pinyin
);

-- Receipts and their remembered summary texts.
CREATE TABLE x_hkb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    zddh TEXT,
    sddh TEXT,
    qkdh TEXT,
    zy TEXT COLLATE pinyin,
    hkje REAL,
    djrq TEXT,
    czy TEXT,
    lxdh TEXT,
    khmc TEXT COLLATE pinyin,
    bz TEXT
);
CREATE INDEX x_hkb_customer ON x_hkb (khmc, djrq);
CREATE INDEX x_hkb_number ON x_hkb (zddh);

CREATE TABLE x_zyb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    zymc TEXT COLLATE pinyin
);

-- Receivables statement: the work tables and the saved statements.
CREATE TABLE x_cwmxb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    khbh TEXT COLLATE pinyin,
    khmc TEXT COLLATE pinyin,
    drq TEXT,
    strdrq TEXT,
    djh TEXT,
    spmc TEXT COLLATE pinyin,
    xhgg TEXT,
    dw TEXT COLLATE pinyin,
    sl REAL,
    dj REAL,
    je REAL,
    yfkje REAL,
    qkje REAL,
    bzsm TEXT COLLATE pinyin,
    ksrq TEXT,
    jsrq TEXT,
    pxdrq TEXT,
    zdjh TEXT
);

CREATE TABLE x_cwhzb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    khbh TEXT COLLATE pinyin,
    khmc TEXT COLLATE pinyin,
    lxr TEXT COLLATE pinyin,
    lxdh TEXT,
    czhm TEXT,
    ksrq TEXT,
    jsrq TEXT,
    sqje REAL,
    bqxsje REAL,
    bqfkje REAL,
    bqjyje REAL,
    dzrq TEXT,
    zdr TEXT COLLATE pinyin,
    zdjh TEXT,
    bzsm TEXT COLLATE pinyin
);

CREATE TABLE x_cwmxb_bak (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    khbh TEXT COLLATE pinyin,
    khmc TEXT COLLATE pinyin,
    drq TEXT,
    strdrq TEXT,
    djh TEXT,
    spmc TEXT COLLATE pinyin,
    xhgg TEXT,
    dw TEXT COLLATE pinyin,
    sl REAL,
    dj REAL,
    je REAL,
    yfkje REAL,
    qkje REAL,
    bzsm TEXT COLLATE pinyin,
    ksrq TEXT,
    jsrq TEXT,
    zdjh TEXT
);
CREATE INDEX x_cwmxb_bak_customer ON x_cwmxb_bak (khbh, ksrq);

CREATE TABLE x_cwhzb_bak (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    khbh TEXT COLLATE pinyin,
    khmc TEXT COLLATE pinyin,
    lxr TEXT COLLATE pinyin,
    lxdh TEXT,
    czhm TEXT,
    ksrq TEXT,
    jsrq TEXT,
    sqje REAL,
    bqxsje REAL,
    bqfkje REAL,
    bqjyje REAL,
    dzrq TEXT,
    zdr TEXT COLLATE pinyin,
    zdjh TEXT,
    bzsm TEXT COLLATE pinyin
);
CREATE INDEX x_cwhzb_bak_customer ON x_cwhzb_bak (khmc, ksrq);

-- The single rows the program only ever updates; "no topic" is two blanks, an empty display
-- line three, as the calls write them.
INSERT INTO x_dlzb (ksbh, hang1, hang2, drq) VALUES ('1', '   ', '   ', NULL);
INSERT INTO x_xytb (xyt) VALUES ('  ');
INSERT INTO x_fymcb (fymc) VALUES ('');
INSERT INTO lbb (lbmc) VALUES ('');
