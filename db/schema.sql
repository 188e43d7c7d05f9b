-- Vemo database schema (SQLite).
--
-- Prepares an empty database for the program:  sqlite3 vemo.db < db/schema.sql
-- The program itself never creates these tables; it only creates its own temporary
-- work tables (zwimid, zwidtaus, zwispende) on its connection, which is why
-- they do not appear here.
--
-- Conventions
-- * The program sends every value as a quoted text literal ('42', '2026-03-05'), so the
--   declared type decides how a value is stored and compared:
--     INTEGER  running numbers, member numbers, amounts, levels and percentages; they
--              must sort and compare as numbers ('9' < '10', mid < '1000000').
--     TEXT     keys, codes and account numbers; they keep leading zeros ('00000042',
--              '01067') and compare as text ('1200' < '12001' < '1300').
-- * Dates are 'yyyy-MM-dd', timestamps 'yyyy-MM-dd hh:mm:ss', both TEXT and compared as
--   text. Missing date: '1900-01-01'. Member who has not left: austritt '2200-01-01'.
--   Contribution that never gets a receipt: quittung '2200-12-31'.
-- * Amounts are signed integer cents; percentages are hundredths of a percent
--   (10000 = 100 %).
-- * Non-key columns carry defaults but no NOT NULL: rows written by an INSERT that
--   leaves columns out (the member import) get the same "none" values the editors write.
-- * Text columns use SQLite's default BINARY collation; codes such as zahllauf.art are
--   case-sensitive ('R' and 'r' are different kinds of notice).

------------------------------------------------------------------------------------------
-- Settings: one row per key ('General/Gliederung', 'Konten/PrefMitglied', ...).
CREATE TABLE parameter (
  key   TEXT NOT NULL PRIMARY KEY,
  wert  TEXT DEFAULT ''
);

------------------------------------------------------------------------------------------
-- Bookkeeping

-- Chart of accounts. Account numbers are upper-case text beginning with two digits.
CREATE TABLE kontenplan (
  konto   TEXT NOT NULL PRIMARY KEY,
  text    TEXT DEFAULT '',
  abgrart TEXT DEFAULT ' '             -- ' ' none, 'S' balance, 'O' open items
);

-- Booking header. lfd runs from 1 to 9999 within a date; a new booking takes the highest
-- number of its date plus one, and relies on this key to refuse a number taken meanwhile.
CREATE TABLE journdat (
  datum     TEXT    NOT NULL,
  lfd       INTEGER NOT NULL,
  kost      TEXT DEFAULT '',           -- cost centre
  beleg     TEXT DEFAULT '',           -- voucher
  extlfd    TEXT DEFAULT '0',
  butext    TEXT DEFAULT '',           -- booking text; member bookings carry 'MID <number>'
  erfasst   TEXT DEFAULT '',           -- entry time 'yyyy-MM-dd hh:mm:ss'
  art       TEXT DEFAULT '',           -- 'A' accrual booking, else ''
  beschluss TEXT DEFAULT '',           -- resolution
  PRIMARY KEY (datum, lfd)
);

-- The two lines of a booking: kg 1 the account with the amount, kg 2 the counter-account
-- with the negated amount. A positive cent is a debit.
CREATE TABLE kgkto (
  datum   TEXT    NOT NULL,
  lfd     INTEGER NOT NULL,
  kg      INTEGER NOT NULL,
  konto   TEXT    DEFAULT '',
  cent    INTEGER DEFAULT 0,
  abstimm INTEGER DEFAULT 0,
  PRIMARY KEY (datum, lfd, kg)
);
-- Account sheet, account statements, next/previous account and member renumbering
-- look lines up by account and period.
CREATE INDEX kgkto_konto_datum ON kgkto (konto, datum, lfd);

------------------------------------------------------------------------------------------
-- Donations and contributions

-- Contribution record of one booking (same date and running number as the booking).
CREATE TABLE spende (
  jdatum     TEXT    NOT NULL,
  jlfd       INTEGER NOT NULL,
  mid        INTEGER DEFAULT 0,
  sortname   TEXT    DEFAULT '',       -- 'name1, name2, member key'
  art        TEXT    DEFAULT 'Z',      -- Z, G, A, S, M, T
  gliederung TEXT    DEFAULT '',
  quittung   TEXT    DEFAULT '1900-01-01',  -- receipt date; before 2000-01-01 = not printed
  prozint    INTEGER DEFAULT 0,
  prozbuv    INTEGER DEFAULT 0,
  prozlv     INTEGER DEFAULT 0,
  prozbzv    INTEGER DEFAULT 0,
  prozkv     INTEGER DEFAULT 0,
  prozov     INTEGER DEFAULT 0,
  PRIMARY KEY (jdatum, jlfd)
);
-- A member's contributions: member list, receipts, deletion check, renumbering.
CREATE INDEX spende_mid ON spende (mid);

-- Default split and accounts per kind of contribution.
CREATE TABLE spendenparam (
  art            TEXT NOT NULL PRIMARY KEY,
  prozint        INTEGER DEFAULT 0,
  prozbuv        INTEGER DEFAULT 0,
  prozlv         INTEGER DEFAULT 0,
  prozbzv        INTEGER DEFAULT 0,
  prozkv         INTEGER DEFAULT 0,
  prozov         INTEGER DEFAULT 0,
  midbuchung     TEXT DEFAULT 'N',     -- 'J': booked over the member's account
  kontokasse     TEXT DEFAULT '',
  kontobank      TEXT DEFAULT '',
  kontoanonkasse TEXT DEFAULT '',
  kontoanonbank  TEXT DEFAULT '',
  kontojurkasse  TEXT DEFAULT '',
  kontojurbank   TEXT DEFAULT '',
  kostkasse      TEXT DEFAULT '',      -- cost centres may hold %Jahr% and %MID%
  kostbank       TEXT DEFAULT '',
  kostanonkasse  TEXT DEFAULT '',
  kostanonbank   TEXT DEFAULT '',
  kostjurkasse   TEXT DEFAULT '',
  kostjurbank    TEXT DEFAULT ''
);

------------------------------------------------------------------------------------------
-- Master data

-- Members: 1..999999 regular, from 1000000 provisional records.
-- The defaults are the values the member editor writes for "none".
CREATE TABLE mitglied (
  mid            INTEGER PRIMARY KEY,  -- '00000042' is stored as 42
  intnr          INTEGER DEFAULT 0,
  gliederung     TEXT DEFAULT '',
  wohngliederung TEXT DEFAULT '',
  sex            TEXT DEFAULT ' ',     -- ' ', 'M', 'W', 'U' (firm)
  nation         TEXT DEFAULT '',
  tel            TEXT DEFAULT '',
  gebdat         TEXT DEFAULT '1900-01-01',
  zahlart        TEXT DEFAULT ' ',     -- ' ', 'V' in advance, 'L' direct debit, 'G' debit returned
  beitrag        INTEGER DEFAULT 0,    -- yearly fee in cents
  eintritt       TEXT DEFAULT '1900-01-01',
  austritt       TEXT DEFAULT '2200-01-01',
  bezahlt        TEXT DEFAULT '1900-01-01',  -- paid until
  zahlstatus     TEXT DEFAULT ' ',     -- ' ', 'N', 'R', '1', '2', '3', 'L', 'X'
  statusdatum    TEXT DEFAULT '1900-01-01'
);
-- Accreditation list: members per structure unit.
CREATE INDEX mitglied_gliederung ON mitglied (gliederung);

-- Structure units: ebene 0 federal, 1 state, 2 district, 3 county, 4 local;
-- teilvon names the parent unit.
CREATE TABLE verband (
  namekurz    TEXT NOT NULL PRIMARY KEY,
  gegruendet  TEXT DEFAULT '1900-01-01',
  ebene       INTEGER DEFAULT 0,
  teilvon     TEXT DEFAULT '',
  bukto       TEXT DEFAULT '',         -- booking account, behind Konten/PrefGliederung
  vorsitzname TEXT DEFAULT '',
  vorsitzmail TEXT DEFAULT '',
  vorsitztel  TEXT DEFAULT '',
  vorsitzfax  TEXT DEFAULT '',
  gensekname  TEXT DEFAULT '',
  gensekmail  TEXT DEFAULT '',
  gensektel   TEXT DEFAULT '',
  gensekfax   TEXT DEFAULT '',
  schatzname  TEXT DEFAULT '',
  schatzmail  TEXT DEFAULT '',
  schatztel   TEXT DEFAULT '',
  schatzfax   TEXT DEFAULT ''
);
-- Walks down the unit tree ask for the children of one unit at a time.
CREATE INDEX verband_teilvon ON verband (teilvon);
-- Account captions look a unit up by its booking account.
CREATE INDEX verband_bukto ON verband (bukto);

-- Suppliers, keyed by their upper-case short name.
CREATE TABLE lieferant (
  bez     TEXT NOT NULL PRIMARY KEY,
  tel     TEXT DEFAULT '',
  fax     TEXT DEFAULT '',
  bukto   TEXT DEFAULT '',             -- booking account, behind Konten/PrefLief
  zahlart TEXT DEFAULT ' '
);
-- Account captions look a supplier up by its booking account.
CREATE INDEX lieferant_bukto ON lieferant (bukto);

-- Addresses: art 'M' member (key = member number '%08i'), 'L' supplier (key = bez),
-- 'V' structure unit (key = namekurz). At most one address per owner.
CREATE TABLE adresse (
  art      TEXT NOT NULL,
  key      TEXT NOT NULL,
  suchname TEXT DEFAULT '',            -- search key of the name, capitals A-Z only
  name1    TEXT DEFAULT '',            -- surname or whole name
  name2    TEXT DEFAULT '',            -- first name
  strasse  TEXT DEFAULT '',
  plz      TEXT DEFAULT '',            -- 'ZZZZZ': no receipts, donor counts as anonymous
  ort      TEXT DEFAULT '',
  land     TEXT DEFAULT '',
  mail     TEXT DEFAULT '',
  PRIMARY KEY (art, key)
);
-- Member and supplier searches by name prefix and by postcode prefix.
CREATE INDEX adresse_art_suchname ON adresse (art, suchname);
CREATE INDEX adresse_art_plz ON adresse (art, plz);

-- Bank connections, keyed like the addresses.
CREATE TABLE bankverbindung (
  art     TEXT NOT NULL,
  key     TEXT NOT NULL,
  inhaber TEXT DEFAULT '',
  nummer  TEXT DEFAULT '',
  blz     TEXT DEFAULT '',
  bank    TEXT DEFAULT '',
  bic     TEXT DEFAULT '',
  iban    TEXT DEFAULT '',
  PRIMARY KEY (art, key)
);

-- Text modules of mails and letters (placeholders %vname%, %nname%, %betrag%, ...).
CREATE TABLE textbaustein (
  bez          TEXT NOT NULL PRIMARY KEY,
  beschreibung TEXT DEFAULT '',
  subject      TEXT DEFAULT '',
  inhalt       TEXT DEFAULT ''
);

-- German bank codes as read from the bank-code file. No unique key: the file lists
-- branches under the same code, and all of them are kept; lookups take the first row.
CREATE TABLE blzdatei (
  land     TEXT DEFAULT 'D',
  blz      TEXT DEFAULT '',            -- 8 characters as in the file
  name     TEXT DEFAULT '',            -- 27 characters, padding kept
  pruefart TEXT DEFAULT '',
  bic      TEXT DEFAULT ''
);
CREATE INDEX blzdatei_land_blz ON blzdatei (land, blz);

------------------------------------------------------------------------------------------
-- Fee collection

-- The open payment run, one row per member. Its progress is the setting Status/Zahlungen,
-- whose row exists exactly while a run is open.
CREATE TABLE zahllauf (
  mid       INTEGER PRIMARY KEY,
  sperren   TEXT DEFAULT 'N',          -- 'J' blocked
  art       TEXT DEFAULT '',           -- R r L l D G 1 2 3 (case-sensitive)
  form      TEXT DEFAULT 'B',          -- 'M' e-mail, 'B' letter
  manuell   TEXT DEFAULT 'N',
  bausteinm TEXT DEFAULT '',           -- mail text module; kind D: the debit account
  bausteinb TEXT DEFAULT '',           -- letter text module; kind D: the debit date
  cent      INTEGER DEFAULT 0,
  statusneu TEXT DEFAULT '',           -- payment status written when the run is closed
  done      TEXT DEFAULT 'N',
  jahr      INTEGER DEFAULT 0          -- the fee year the row collects; 0: none kept
);
