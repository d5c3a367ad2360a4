-- The embedded database: every table of the program, its indexes and the shared bill-line counter.
-- Dates are TEXT "YYYY-MM-DD", date-times TEXT "YYYY-MM-DD HH:MM:SS". Columns and indexes carry no
-- collation, so any SQLite tool reads and writes the file; statements that sort Chinese text ask for
-- the pinyin collation that the program's connections register (Dialect::pinyinOrder). The names that
-- long lists sort by also keep a pinyin sort key (spmc_key; spxh_key: name, then model; khmc_key), bytes
-- that compare as the collation orders, written by the program beside the name and indexed; a row that
-- another tool wrote without one gets it when the program next opens the file.

-- Glossary. Table and column names are short pinyin initials; what they hold, in plain words:
--   zgxxb      operators: py number (the login id), zgxm name, bz type (操作员, 经手人, 管理员),
--              mm password hash, qxmc rights (the granted right names, each followed by "|")
--   x_waitb    waiting entries, one per registered entry; x_waitbhz topic groups, one per topic and
--              day (the unit of calling order); x_dqytb the topic list of the topic boxes
--   x_pdhmb    called history, one row per called entry or number
--   x_yyb      announcements for the announcer program; x_dlzb the display screen's two lines (row
--              ksbh '1', hang1 the called topic, hang2 the next); x_xytb the next topic (xyt);
--              x_fymcb the meeting name (fymc); lbb the next-topic suffix (lbmc)
--   x_djmxlsb  bill work lines, per desk; x_djmxb saved bill lines; x_djhzb saved bill headers;
--              x_khdjb remembered prices per customer, goods and model (xsdj the price)
--   x_bzsmb    remembered remarks (bzsm); x_zyb remembered receipt summaries (zymc)
--   tb_khb     print buffer: page headers of the last printout; tb_mxb its lines
--   x_khmcb    customers; x_spmcb goods; x_skfsb payment methods (skfs); x_zbhb table numbers (zbh)
--   x_hkb      receipts
--   x_cwmxb    the statement being built: its rows; x_cwhzb its header; the _bak tables hold the
--              saved statements, rows and headers
-- Columns (the same name means the same thing wherever it stands):
--   iid        row id given by the database; in the waiting list it also breaks ties of the order
--   desk       the desk (workstation id) a bill work line belongs to
--   made       when a bill work line was made (no desk clears a line younger than a day)
--   drq        the day: of a waiting entry, a call, a bill or a statement line
--   sj         a moment: registration of an entry, a call, the saving of a bill
--   xm         waiting entry text, padded to the entry width; pdhm what was called
--   dqyt       topic; zdhm a topic group's number within its day ("00001"); pxid its call position
--   zt         waiting state, always "否"; nr announcement text; xsbz its shown flag ("N")
--   djh        bill number (yyyymmdd and a six-digit serial); sgdh the day's bill queue number
--   zdjh       print page id (which page header a buffered or statement line belongs to)
--   khmc       customer name; khzjh its pinyin initials; khdh phone; khdz address; khbh customer key
--              of a statement; lxr contact person; lxdh contact phone; czhm fax
--   spmc       goods name; spzjh goods code or mnemonic as picked on a bill line; xhgg model;
--              dw unit; pyzjh code or mnemonic (pinyin initials) of a goods, customer or remark
--   dj         unit price; sl quantity; je amount; zhdj discounted unit price; zkhje discounted amount
--   zsl zje    a bill's total quantity and amount; ssje amount received; zlje change given
--   jsr        cashier; ywy salesman; czy operator; zdr who built a statement; skfs payment method;
--              zbh table number; bz line remark; bzsm remark (of a bill or a statement)
--   gsmc gsdh gsdz  company name, phone and address on a printed bill; tp the print picture (JPEG);
--              jedx an amount in Chinese money words; zjs number of lines; skje amount received;
--              ixh line order in a printout; strdrq a date text or row label;
--              ddbh ddsl ddje ddzt htbh  statement-only print fields: bill number, quantity, amount,
--              state, contract number (empty on bills)
--   zddh       receipt number (HK…); sddh manual receipt number; qkdh unused, empty; zy summary;
--              hkje amount received; djrq registration day of a receipt
--   ksrq jsrq  start and end of a statement period; dzrq the day a statement was built
--   sqje       balance carried in; bqxsje sales of the period; bqfkje receipts of the period;
--              bqjyje closing balance; yfkje amount received on a statement row; qkje balance owed;
--              pxdrq sort key of a statement row
--   spmc_key spxh_key khmc_key  pinyin sort keys of the name (spxh: goods name, then model)

-- Operators.
CREATE TABLE zgxxb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    py TEXT,
    zgxm TEXT,
    bz TEXT,
    mm TEXT,
    qxmc TEXT
);

-- Waiting list: entries, topic groups and the topic list.
CREATE TABLE x_waitb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    xm TEXT,
    drq TEXT,
    sj TEXT,
    zt TEXT,
    dqyt TEXT,
    zdhm TEXT,
    pxid INTEGER
);
CREATE INDEX x_waitb_order ON x_waitb (drq, zt, pxid, iid);
CREATE INDEX x_waitb_topic ON x_waitb (dqyt, drq, xm);
CREATE INDEX x_waitb_group ON x_waitb (drq, zdhm);

CREATE TABLE x_waitbhz (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    dqyt TEXT,
    drq TEXT,
    zdhm TEXT,
    zt TEXT,
    pxid INTEGER
);
CREATE INDEX x_waitbhz_topic ON x_waitbhz (drq, dqyt);
CREATE INDEX x_waitbhz_order ON x_waitbhz (drq, pxid);
CREATE INDEX x_waitbhz_group ON x_waitbhz (drq, zdhm);

CREATE TABLE x_dqytb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    dqyt TEXT
);
CREATE INDEX x_dqytb_topic ON x_dqytb (dqyt);

-- Called history.
CREATE TABLE x_pdhmb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    pdhm TEXT,
    sj TEXT,
    drq TEXT,
    dqyt TEXT,
    zdhm TEXT
);
CREATE INDEX x_pdhmb_day ON x_pdhmb (drq, zdhm, iid);

-- The tables the display-screen and announcer program reads; iid gives the announcer the order of its rows.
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

-- Bill lines: the work table and the saved lines copy rows into each other (explicit column lists)
-- and draw iid from one counter, the saved lines' (the trigger below). Each desk sharing the database
-- keeps its own work lines, so a work line is keyed by its desk and its id; `made` (UTC) tells the lines
-- of a desk that may still be running from those left a day ago.
CREATE TABLE x_djmxlsb (
    iid INTEGER,
    djh TEXT,
    khmc TEXT,
    khzjh TEXT,
    khdh TEXT,
    khdz TEXT,
    drq TEXT,
    jsr TEXT,
    ywy TEXT,
    spmc TEXT,
    spzjh TEXT,
    xhgg TEXT,
    dw TEXT,
    dj REAL,
    sl REAL,
    je REAL,
    zkhje REAL,
    zhdj REAL,
    bz TEXT,
    zdjh TEXT,
    skfs TEXT,
    sgdh TEXT,
    zbh TEXT,
    sj TEXT,
    desk TEXT NOT NULL DEFAULT '',
    spmc_key BLOB,
    made TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
    PRIMARY KEY (desk, iid)
);

CREATE TABLE x_djmxb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    djh TEXT,
    khmc TEXT,
    khzjh TEXT,
    khdh TEXT,
    khdz TEXT,
    drq TEXT,
    jsr TEXT,
    ywy TEXT,
    spmc TEXT,
    spzjh TEXT,
    xhgg TEXT,
    dw TEXT,
    dj REAL,
    sl REAL,
    je REAL,
    zkhje REAL,
    zhdj REAL,
    bz TEXT,
    zdjh TEXT,
    skfs TEXT,
    sgdh TEXT,
    zbh TEXT,
    sj TEXT,
    spmc_key BLOB
);
CREATE INDEX x_djmxb_bill ON x_djmxb (djh);
CREATE INDEX x_djmxb_day ON x_djmxb (drq);
CREATE INDEX x_djmxb_customer ON x_djmxb (khmc, drq);
CREATE INDEX x_djmxb_goods ON x_djmxb (spmc_key, djh);

-- A work line inserted without an id takes the next value of the saved lines' counter; a copy into
-- the saved lines raises that counter above the ids it brings.
INSERT INTO sqlite_sequence (name, seq) VALUES ('x_djmxb', 0);
CREATE TRIGGER x_djmxlsb_new_iid AFTER INSERT ON x_djmxlsb WHEN NEW.iid IS NULL
BEGIN
    UPDATE sqlite_sequence SET seq = seq + 1 WHERE name = 'x_djmxb';
    UPDATE x_djmxlsb SET iid = (SELECT seq FROM sqlite_sequence WHERE name = 'x_djmxb') WHERE rowid = NEW.rowid;
END;

-- Remembered prices per customer, goods and 规格.
CREATE TABLE x_khdjb (
    khmc TEXT,
    spmc TEXT,
    xhgg TEXT,
    xsdj REAL
);
CREATE INDEX x_khdjb_key ON x_khdjb (khmc, spmc, xhgg);

-- Remembered remarks.
CREATE TABLE x_bzsmb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    bzsm TEXT,
    pyzjh TEXT
);

-- Saved bill headers.
CREATE TABLE x_djhzb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    djh TEXT,
    khmc TEXT,
    khzjh TEXT,
    khdh TEXT,
    khdz TEXT,
    drq TEXT,
    jsr TEXT,
    zsl REAL,
    zje REAL,
    ywy TEXT,
    zkhje REAL,
    skfs TEXT,
    sgdh TEXT,
    bzsm TEXT,
    ssje REAL,
    zlje REAL,
    zbh TEXT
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
    khmc TEXT,
    khdh TEXT,
    khdz TEXT,
    pyzjh TEXT,
    khmc_key BLOB
);
CREATE INDEX x_khmcb_name ON x_khmcb (khmc);
CREATE INDEX x_khmcb_order ON x_khmcb (khmc_key);

CREATE TABLE x_spmcb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    spmc TEXT,
    xhgg TEXT,
    dw TEXT,
    dj REAL,
    pyzjh TEXT,
    spxh_key BLOB
);
CREATE INDEX x_spmcb_name ON x_spmcb (spmc, pyzjh);
CREATE INDEX x_spmcb_unit ON x_spmcb (dw);
CREATE INDEX x_spmcb_order ON x_spmcb (spxh_key);

-- Payment methods and table numbers.
CREATE TABLE x_skfsb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    skfs TEXT
);

CREATE TABLE x_zbhb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    zbh TEXT
);

-- Receipts and their remembered summary texts.
CREATE TABLE x_hkb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    zddh TEXT,
    sddh TEXT,
    qkdh TEXT,
    zy TEXT,
    hkje REAL,
    djrq TEXT,
    czy TEXT,
    lxdh TEXT,
    khmc TEXT,
    bz TEXT
);
CREATE INDEX x_hkb_customer ON x_hkb (khmc, djrq);
CREATE INDEX x_hkb_number ON x_hkb (zddh);

CREATE TABLE x_zyb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    zymc TEXT
);

-- Receivables statement: the work tables and the saved statements.
CREATE TABLE x_cwmxb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    khbh TEXT,
    khmc TEXT,
    drq TEXT,
    strdrq TEXT,
    djh TEXT,
    spmc TEXT,
    xhgg TEXT,
    dw TEXT,
    sl REAL,
    dj REAL,
    je REAL,
    yfkje REAL,
    qkje REAL,
    bzsm TEXT,
    ksrq TEXT,
    jsrq TEXT,
    pxdrq TEXT,
    zdjh TEXT
);

CREATE TABLE x_cwhzb (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    khbh TEXT,
    khmc TEXT,
    lxr TEXT,
    lxdh TEXT,
    czhm TEXT,
    ksrq TEXT,
    jsrq TEXT,
    sqje REAL,
    bqxsje REAL,
    bqfkje REAL,
    bqjyje REAL,
    dzrq TEXT,
    zdr TEXT,
    zdjh TEXT,
    bzsm TEXT
);

CREATE TABLE x_cwmxb_bak (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    khbh TEXT,
    khmc TEXT,
    drq TEXT,
    strdrq TEXT,
    djh TEXT,
    spmc TEXT,
    xhgg TEXT,
    dw TEXT,
    sl REAL,
    dj REAL,
    je REAL,
    yfkje REAL,
    qkje REAL,
    bzsm TEXT,
    ksrq TEXT,
    jsrq TEXT,
    zdjh TEXT
);
CREATE INDEX x_cwmxb_bak_customer ON x_cwmxb_bak (khbh, ksrq);

CREATE TABLE x_cwhzb_bak (
    iid INTEGER PRIMARY KEY AUTOINCREMENT,
    khbh TEXT,
    khmc TEXT,
    lxr TEXT,
    lxdh TEXT,
    czhm TEXT,
    ksrq TEXT,
    jsrq TEXT,
    sqje REAL,
    bqxsje REAL,
    bqfkje REAL,
    bqjyje REAL,
    dzrq TEXT,
    zdr TEXT,
    zdjh TEXT,
    bzsm TEXT
);
CREATE INDEX x_cwhzb_bak_customer ON x_cwhzb_bak (khmc, ksrq);

-- The single rows the program only ever updates; "no topic" is two blanks, an empty display
-- line three, as the calls write them.
INSERT INTO x_dlzb (ksbh, hang1, hang2, drq) VALUES ('1', '   ', '   ', NULL);
INSERT INTO x_xytb (xyt) VALUES ('  ');
INSERT INTO x_fymcb (fymc) VALUES ('');
INSERT INTO lbb (lbmc) VALUES ('');
