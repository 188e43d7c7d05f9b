-- Demo association for Vemo: Velmarogruppe, Kreisverband Lindenau (treasurer's view).
-- Load after the schema:  sqlite3 demo.db < db/schema.sql; sqlite3 demo.db < db/demo.sql
--
-- Account scheme: chart of accounts 0800..3900; structure-unit accounts "50" + verband.bukto;
-- member accounts "60" + (member number + 100000), e.g. member 7 -> 60100007;
-- supplier accounts "70" + lieferant.bukto.
-- The bookings follow what the program writes: contributions are split over the levels
-- like the contribution record does it, and an open payment run (created 2026-12-01) waits
-- to be carried out. The members' payment states are those the program's own steps leave:
-- a booked fee leaves no payment status, a debit that came back makes the method "G" and
-- takes the paid-until date back, a status that a run's closing wrote means the member owed.

-- Settings
INSERT INTO parameter (key,wert) VALUES
 ('General/Gliederung','LINDENAU'),
 ('General/BeitragAb','M'),
 ('Konten/AbgrAktiv','1900'),
 ('Konten/AbgrPassiv','1950'),
 ('Konten/BankGeb','3900'),
 ('Konten/PrefGliederung','50'),
 ('Konten/PrefMitglied','60'),
 ('Konten/AddMitglied','100000'),
 ('Konten/PrefLief','70'),
 ('Mail/Host','127.0.0.1'),
 ('Mail/Port','25'),
 ('Mail/User',''),
 ('Mail/Passwd',''),
 ('Mail/Abs','schatzmeister@kv-lindenau.velmarogruppe.example'),
 ('Mail/Name','Velmarogruppe KV Lindenau'),
 ('Mail/AdrL','12'),
 ('Mail/AdrT','55'),
 ('Mail/AdrPt','12'),
 ('Mail/L','25'),
 ('Mail/T','95'),
 ('Mail/R','20'),
 ('Mail/B','20'),
 ('Mail/Pt','12'),
 ('Spende/Adr1','Kreisverband Lindenau'),
 ('Spende/Adr2','Marktplatz 7'),
 ('Spende/Adr3','04910 Lindenau'),
 ('Spende/Abs','Velmarogruppe KV Lindenau, Marktplatz 7, 04910 Lindenau'),
 ('Spende/Ort','Lindenau'),
 ('Spende/Funkt','Kreisschatzmeisterin'),
 ('Spende/Min','5000'),
 ('Zahlungen/TageLast','7'),
 ('Zahlungen/TageMahn1','7'),
 ('Zahlungen/TageMahn2','7'),
 ('Zahlungen/TageMahn3','7'),
 ('Zahlungen/TextRechM','RECH-MAIL'),
 ('Zahlungen/TextRechB','RECH-BRIEF'),
 ('Zahlungen/TextRechNeuM','RECHNEU-MAIL'),
 ('Zahlungen/TextRechNeuB','RECHNEU-BRIEF'),
 ('Zahlungen/TextLastM','LAST-MAIL'),
 ('Zahlungen/TextLastB','LAST-BRIEF'),
 ('Zahlungen/TextLastNeuM','LASTNEU-MAIL'),
 ('Zahlungen/TextLastNeuB','LASTNEU-BRIEF'),
 ('Zahlungen/TextPlatzM','PLATZ-MAIL'),
 ('Zahlungen/TextPlatzB','PLATZ-BRIEF'),
 ('Zahlungen/TextMahn1M','MAHN1-MAIL'),
 ('Zahlungen/TextMahn1B','MAHN1-BRIEF'),
 ('Zahlungen/TextMahn2M','MAHN2-MAIL'),
 ('Zahlungen/TextMahn2B','MAHN2-BRIEF'),
 ('Zahlungen/TextMahn3M','MAHN3-MAIL'),
 ('Zahlungen/TextMahn3B','MAHN3-BRIEF'),
 ('Zahlungen/KontoDtaus','1200'),
 ('dtaus/name','VELMAROGRUPPE KV LINDENAU'),
 ('dtaus/konto','3001234567'),
 ('dtaus/blz','28050100'),
 ('dtaus/datei','DTAUS0.TXT'),
 ('Status/Zahlungen','JJNNJNJJNJNNJJNNJ');

-- Chart of accounts
INSERT INTO kontenplan (konto,text,abgrart) VALUES
 ('0800','Reinvermögen',' '),
 ('1000','Kasse',' '),
 ('1100','Bank Tagesgeld',' '),
 ('1200','Bank Girokonto Sparkasse Lindenau',' '),
 ('1400','Sonstige Forderungen','O'),
 ('1600','Sonstige Verbindlichkeiten','O'),
 ('1900','Aktive Rechnungsabgrenzung / Vortrag','S'),
 ('1950','Passive Rechnungsabgrenzung / Vortrag','S'),
 ('2000','Mitgliedsbeiträge',' '),
 ('2100','Mandatsträgerbeiträge',' '),
 ('2200','Spenden natürlicher Personen',' '),
 ('2210','Spenden anonym',' '),
 ('2250','Spenden juristischer Personen',' '),
 ('2300','Sachspenden',' '),
 ('2400','Aufwandsspenden',' '),
 ('2500','Zinserträge',' '),
 ('2900','Sonstige Einnahmen',' '),
 ('3100','Miete und Raumkosten Geschäftsstelle',' '),
 ('3200','Bürobedarf',' '),
 ('3300','Porto und Telefon',' '),
 ('3400','Veranstaltungen',' '),
 ('3500','Wahlkampf und Öffentlichkeitsarbeit',' '),
 ('3600','Reisekosten',' '),
 ('3700','Sachaufwand aus Sachspenden',' '),
 ('3800','Aufwand Ehrenamt (Aufwandsspenden)',' '),
 ('3900','Bankgebühren',' ');

-- Structure units: federal > state > district > county (own unit LINDENAU) > local
INSERT INTO verband (namekurz,gegruendet,ebene,teilvon,bukto,vorsitzname,vorsitzmail,vorsitztel,vorsitzfax,gensekname,gensekmail,gensektel,gensekfax,schatzname,schatzmail,schatztel,schatzfax) VALUES
 ('DEUTSCHLAND','1990-10-03',0,'','100','Prof. Dr. Helene Kortmann','helene.kortmann@velmarogruppe.example','030 22610','030 22619','Sabine Özdemir','sabine.oezdemir@velmarogruppe.example','030 22612','','Matthias Brandt','matthias.brandt@velmarogruppe.example','030 22611',''),
 ('NORDHEIM','1991-03-09',1,'DEUTSCHLAND','200','Thomas Lehmann','thomas.lehmann@velmarogruppe.example','0351 487130','0351 487139','Karl Heinz Rößler','karl.heinz.roessler@velmarogruppe.example','0351 487132','','Gisela Wendt','gisela.wendt@velmarogruppe.example','0351 487131',''),
 ('SÜDMARK','1991-05-18',1,'DEUTSCHLAND','210','Franziska Huber','franziska.huber@velmarogruppe.example','0821 554020','0821 554029','','','','','Josef Maier','josef.maier@velmarogruppe.example','0821 554021',''),
 ('WESTFELD','1992-01-25',2,'NORDHEIM','300','Ralf Dietrich','ralf.dietrich@velmarogruppe.example','03421 71200','03421 71209','','','','','Monika Scholz','monika.scholz@velmarogruppe.example','03421 71201',''),
 ('LINDENAU','1992-06-15',3,'WESTFELD','400','Dr. Ulrike Wagner','ulrike.wagner@velmarogruppe.example','03531 44100','03531 44109','Cem Yilmaz','cem.yilmaz@velmarogruppe.example','03531 44102','','Anna Albrecht','anna.albrecht@velmarogruppe.example','03531 44101',''),
 ('EICHBERG','1993-02-20',3,'WESTFELD','410','Bernd Kaiser','bernd.kaiser@velmarogruppe.example','03533 60870','03533 60879','','','','','Petra Vogel','petra.vogel@velmarogruppe.example','03533 60871',''),
 ('LINDENAU-MITTE','1995-04-01',4,'LINDENAU','500','Günther Weiß','guenther.weiss@velmarogruppe.example','03531 44120','03531 44129','','','','','Klaus Schmidt','klaus.schmidt@velmarogruppe.example','03531 44121',''),
 ('BIRKENHAIN','1999-09-11',4,'LINDENAU','510','Renate Hoffmann','renate.hoffmann@velmarogruppe.example','035362 7700','035362 7709','','','','','Hans-Peter Müller','hans-peter.mueller@velmarogruppe.example','035362 7701',''),
 ('MÜHLBACH','2004-03-13',4,'LINDENAU','520','Käthe Schröder','kaethe.schroeder@velmarogruppe.example','035363 5190','035363 5199','','','','','Björn Meyer','bjoern.meyer@velmarogruppe.example','035363 5191',''),
 ('EICHBERG-SÜD','2025-09-01',4,'EICHBERG','530','Lena Krüger','lena.krueger@velmarogruppe.example','03533 63110','03533 63119','','','','','','','','');

-- Addresses of the structure units
INSERT INTO adresse (art,key,suchname,name1,name2,strasse,plz,ort,land,mail) VALUES
 ('V','DEUTSCHLAND','VELMAROGRUPEDEUTSCHLAND','Velmarogruppe Deutschland','','Unter den Eichen 1','10117','Berlin','','bund@velmarogruppe.example'),
 ('V','NORDHEIM','VELMAROGRUPELANDESVERBANDNORDHEIM','Velmarogruppe Landesverband Nordheim','','Schloßallee 22','01067','Nordheim','','lv-nordheim@velmarogruppe.example'),
 ('V','SÜDMARK','VELMAROGRUPELANDESVERBANDSUDMARK','Velmarogruppe Landesverband Südmark','','Domplatz 4','86150','Südmark','','lv-suedmark@velmarogruppe.example'),
 ('V','WESTFELD','VELMAROGRUPEBEZIRKSVERBANDWESTFELD','Velmarogruppe Bezirksverband Westfeld','','Bahnhofstraße 17','04860','Westfeld','','bzv-westfeld@velmarogruppe.example'),
 ('V','LINDENAU','VELMAROGRUPEKREISVERBANDLINDENAU','Velmarogruppe Kreisverband Lindenau','','Marktplatz 7','04910','Lindenau','','kv-lindenau@velmarogruppe.example'),
 ('V','EICHBERG','VELMAROGRUPEKREISVERBANDEICHBERG','Velmarogruppe Kreisverband Eichberg','','Eichenring 3','04924','Eichberg','','kv-eichberg@velmarogruppe.example'),
 ('V','LINDENAU-MITTE','VELMAROGRUPEORTSVERBANDLINDENAUMITE','Velmarogruppe Ortsverband Lindenau-Mitte','','Marktplatz 7','04910','Lindenau','','ov-mitte@velmarogruppe.example'),
 ('V','BIRKENHAIN','VELMAROGRUPEORTSVERBANDBIRKENHAIN','Velmarogruppe Ortsverband Birkenhain','','Birkenweg 5','04916','Birkenhain','',''),
 ('V','MÜHLBACH','VELMAROGRUPEORTSVERBANDMUHLBACH','Velmarogruppe Ortsverband Mühlbach','','Mühlgasse 8','04918','Mühlbach','',''),
 ('V','EICHBERG-SÜD','VELMAROGRUPEORTSVERBANDEICHBERGSUD','Velmarogruppe Ortsverband Eichberg-Süd','','Am Sportplatz 2','04924','Eichberg','','');

-- Bank connections of structure units
INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank,bic,iban) VALUES
 ('V','LINDENAU','Velmarogruppe KV Lindenau','3001234567','28050100','Sparkasse Lindenau','SKLIDE21XXX','DE70280501003001234567'),
 ('V','LINDENAU-MITTE','Velmarogruppe OV L.-Mitte','3001299001','28050100','Sparkasse Lindenau','SKLIDE21XXX','DE47280501003001299001'),
 ('V','WESTFELD','Velmarogruppe BzV Westfeld','400500','28069994','Volksbank Westfeld eG','GENODEF1VWF','DE33280699940000400500');

-- Members (1000000: provisional record of a firm that donates)
INSERT INTO mitglied (mid,intnr,gliederung,wohngliederung,sex,nation,tel,gebdat,zahlart,beitrag,eintritt,austritt,bezahlt,zahlstatus,statusdatum) VALUES
 (1,7001,'LINDENAU-MITTE','','W','deutsch','03531 441207','1968-03-14','L',6000,'2009-04-01','2200-01-01','2026-12-31',' ','2026-02-10'),
 (2,7002,'LINDENAU-MITTE','','M','deutsch','03531 40815','1955-11-02','V',4800,'2001-01-01','2200-01-01','2025-12-31',' ','2025-02-03'),
 (3,7003,'BIRKENHAIN','','M','deutsch','035362 2210','1972-06-30','L',3600,'2012-09-01','2200-01-01','2025-12-31',' ','2025-03-01'),
 (4,7004,'MÜHLBACH','','W','deutsch','035363 1144','1949-01-22','G',3600,'1998-05-01','2200-01-01','2025-12-31',' ','2026-10-05'),
 (5,7005,'LINDENAU-MITTE','','M','deutsch','03531 7788','1960-08-09','L',7200,'2004-02-01','2200-01-01','2025-12-31','R','2026-11-02'),
 (6,7006,'BIRKENHAIN','','W','türkisch','0170 5512345','1985-12-01','V',3600,'2019-06-01','2200-01-01','2025-12-31','R','2026-10-05'),
 (7,7007,'LINDENAU','','W','deutsch','03531 60402','1979-04-17','V',3600,'2016-01-01','2200-01-01','2025-12-31','1','2026-11-02'),
 (8,7008,'MÜHLBACH','','M','deutsch','','1990-07-07','V',3600,'2018-03-01','2200-01-01','2025-12-31','2','2026-11-02'),
 (9,7009,'BIRKENHAIN','EICHBERG-SÜD','W','deutsch','0151 22334455','1998-02-28','L',3600,'2026-10-01','2200-01-01','2026-10-01','N','2026-10-01'),
 (10,7010,'LINDENAU-MITTE','','M','deutsch','03531 90011','1988-09-12','V',3600,'2026-11-15','2200-01-01','2026-11-15','N','2026-11-15'),
 (11,7011,'BIRKENHAIN','','W','deutsch','035362 3030','1958-05-19','L',6000,'2007-10-01','2200-01-01','2026-12-31',' ','2026-02-12'),
 (12,7012,'LINDENAU-MITTE','','M','deutsch','03531 41414','1963-02-11','L',3600,'2011-01-01','2200-01-01','2026-12-31',' ','2026-02-12'),
 (13,7013,'LINDENAU','','W','deutsch','03531 555000','1966-10-30','V',12000,'2000-03-01','2200-01-01','2026-12-31',' ','2026-03-20'),
 (14,7014,'MÜHLBACH','','M','deutsch','','1975-12-24','L',3600,'2010-06-01','2024-12-31','2024-12-31',' ','2024-02-01'),
 (15,7015,'LINDENAU-MITTE','','W','deutsch','','1981-07-01','V',3600,'2020-01-01','2200-01-01','2026-12-31',' ','2026-06-01'),
 (16,7016,'BIRKENHAIN','','M','deutsch','035362 1001','1944-04-04','V',3600,'1995-01-01','2200-01-01','2025-12-31','X','2026-05-04'),
 (17,7017,'MÜHLBACH','','W','deutsch','','1992-08-15','L',3600,'2021-09-01','2200-01-01','2026-12-31',' ','2026-11-05'),
 (18,7018,'LINDENAU-MITTE','','M','deutsch','03531 2020','1957-03-03','V',3600,'2005-05-01','2200-01-01','2025-12-31','3','2026-08-03'),
 (19,7019,'BIRKENHAIN','','W','deutsch','035362 4711','1952-06-21','V',9600,'1999-11-01','2200-01-01','2026-12-31',' ','2026-04-30'),
 (20,7020,'LINDENAU','','M','deutsch','0160 98765432','1994-01-09','L',3600,'2023-02-01','2200-01-01','2026-12-31',' ','2026-04-30'),
 (1000000,0,'LINDENAU','','U','','03531 88880','1900-01-01',' ',0,'2025-09-02','2200-01-01','1900-01-01',' ','2025-09-02');

-- Member addresses (key = member number as eight digits)
INSERT INTO adresse (art,key,suchname,name1,name2,strasse,plz,ort,land,mail) VALUES
 ('M','00000001','ALBRECHTANA','Albrecht','Anna','Lindenstraße 12','04910','Lindenau','','anna.albrecht@example.org'),
 ('M','00000002','BACKERIURGEN','Bäcker','Jürgen','Am Markt 3','04910','Lindenau','','j.baecker@example.net'),
 ('M','00000003','MULERHANSPETER','Müller','Hans-Peter','Birkenweg 5','04916','Birkenhain','',''),
 ('M','00000004','SCHRODERKATHE','Schröder','Käthe','Mühlgasse 8','04918','Mühlbach','','kaethe.schroeder@example.org'),
 ('M','00000005','WEISGUNTHER','Weiß','Günther','Gartenstraße 21','04910','Lindenau','','g.weiss@example.com'),
 ('M','00000006','OZTURKAIE','Öztürk','Ayşe','Am Anger 2','04916','Birkenhain','',''),
 ('M','00000007','IAGERIVONE','Jäger','Yvonne','Schillerstraße 40','04910','Lindenau','','yvonne.jaeger@example.org'),
 ('M','00000008','MEIERBIORN','Meyer','Björn','Bachstraße 1','04918','Mühlbach','',''),
 ('M','00000009','KRUGERLENA','Krüger','Lena','Am Sportplatz 9','04924','Eichberg','','lena.krueger@example.de'),
 ('M','00000010','GROSFRITZ','Groß','Fritz','Kirchgasse 6','04910','Lindenau','',''),
 ('M','00000011','HOFMANRENATE','Hoffmann','Renate','Waldstraße 30','04916','Birkenhain','','r.hoffmann@example.org'),
 ('M','00000012','SCHMIDTKLAUS','Schmidt','Klaus','Goethestraße 2a','04910','Lindenau','','klaus.schmidt@example.net'),
 ('M','00000013','WAGNERULRIKE','Wagner','Ulrike','Rosenweg 14','04910','Lindenau','','dr.wagner@example.de'),
 ('M','00000014','MOLERSOREN','Möller','Sören','Am Teich 3','04918','Mühlbach','','soeren.moeller@example.com'),
 ('M','00000015','ENGELMARIA','Engel','Maria','','ZZZZZ','unbekannt verzogen','',''),
 ('M','00000016','SCHULZOTO','Schulz','Otto','Feldweg 11','04916','Birkenhain','',''),
 ('M','00000017','NEUMANIDA','Neumann','Ida','Lindenallee 5','04918','Mühlbach','','ida.neumann@example.org'),
 ('M','00000018','FUCHSDIETER','Fuchs','Dieter','Hauptstraße 88','04910','Lindenau','','d.fuchs@example.com'),
 ('M','00000019','VONBULOWCHARLOTE','von Bülow','Charlotte','Gut Birkenhain 1','04916','Birkenhain','','c.vonbuelow@example.de'),
 ('M','00000020','IILMAZCEM','Yilmaz','Cem','Schulstraße 19','04910','Lindenau','','cem.yilmaz@example.org'),
 ('M','01000000','AUTOHAUSLINDNERGMBH','Autohaus Lindner GmbH','','Gewerbepark 12','04910','Lindenau','','info@autohaus-lindner.example');

-- Member bank connections
INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank,bic,iban) VALUES
 ('M','00000001','Anna Albrecht','1010234567','28050100','Sparkasse Lindenau','SKLIDE21XXX','DE98280501001010234567'),
 ('M','00000003','Hans-Peter Müller','504433','28069994','Volksbank Westfeld eG','GENODEF1VWF','DE52280699940000504433'),
 ('M','00000004','Käthe Schröder','77120','28061822','Raiffeisenbank Mühlbach eG','GENODEF1RMB','DE65280618220000077120'),
 ('M','00000005','Günther Weiß','1020998877','28050100','Sparkasse Lindenau','SKLIDE21XXX','DE75280501001020998877'),
 ('M','00000009','Lena Krüger','2233445566','10020030','Kreditbank Berlin','KRBBDEBBXXX','DE54100200302233445566'),
 ('M','00000011','Renate Hoffmann','812345','28069994','Volksbank Westfeld eG','GENODEF1VWF','DE07280699940000812345'),
 ('M','00000012','Klaus Schmidt','1030556677','28050100','Sparkasse Lindenau','SKLIDE21XXX','DE21280501001030556677'),
 ('M','00000013','Ulrike Wagner','1040123450','28050100','Sparkasse Lindenau','SKLIDE21XXX','DE02280501001040123450'),
 ('M','00000014','Sören Möller','80042','28061822','Raiffeisenbank Mühlbach eG','GENODEF1RMB','DE32280618220000080042'),
 ('M','00000017','Ida Neumann','91177','28061822','Raiffeisenbank Mühlbach eG','GENODEF1RMB','DE87280618220000091177'),
 ('M','00000019','Charlotte von Bülow','7700112233','10020030','Kreditbank Berlin','KRBBDEBBXXX','DE90100200307700112233'),
 ('M','00000020','Cem Yilmaz','1050667788','28050100','Sparkasse Lindenau','SKLIDE21XXX','DE10280501001050667788');

-- Suppliers
INSERT INTO lieferant (bez,tel,fax,bukto,zahlart) VALUES
 ('HANSEN','03531 70700','03531 70799','01',' '),
 ('BÜRO','03531 31313','','02',' '),
 ('LINDE','035362 5050','','03',' '),
 ('WOBAU','03531 2000','03531 2001','04',' ');

-- Supplier addresses
INSERT INTO adresse (art,key,suchname,name1,name2,strasse,plz,ort,land,mail) VALUES
 ('L','HANSEN','DRUCKEREIHANSENSOHNEGMBH','Druckerei Hansen & Söhne GmbH','','Industriestraße 4','04910','Lindenau','','auftrag@druckerei-hansen.example'),
 ('L','BÜRO','BUROBEDARFKLEINKG','Bürobedarf Klein KG','','Am Markt 11','04910','Lindenau','','bestellung@buero-klein.example'),
 ('L','LINDE','GASTHAUSZURLINDE','Gasthaus Zur Linde','','Dorfstraße 1','04916','Birkenhain','',''),
 ('L','WOBAU','WOHNUNGSBAUGESELSCHAFTLINDENAUMBH','Wohnungsbaugesellschaft Lindenau mbH','','Ringstraße 50','04910','Lindenau','','vermietung@wobau-lindenau.example');

-- Supplier bank connections
INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank,bic,iban) VALUES
 ('L','HANSEN','Druckerei Hansen & Söhne','600100','28069994','Volksbank Westfeld eG','GENODEF1VWF','DE56280699940000600100'),
 ('L','BÜRO','Bürobedarf Klein KG','1060101010','28050100','Sparkasse Lindenau','SKLIDE21XXX','DE87280501001060101010'),
 ('L','WOBAU','Wohnungsbauges. Lindenau','1000045000','28050100','Sparkasse Lindenau','SKLIDE21XXX','DE23280501001000045000');

-- Split and accounts per kind of contribution
INSERT INTO spendenparam (art,prozint,prozbuv,prozlv,prozbzv,prozkv,prozov,midbuchung,kontokasse,kontobank,kontoanonkasse,kontoanonbank,kontojurkasse,kontojurbank,kostkasse,kostbank,kostanonkasse,kostanonbank,kostjurkasse,kostjurbank) VALUES
 ('Z',0,0,0,0,10000,0,'N','2200','2200','2210','2210','2250','2250','WAHLKAMPF %Jahr%','WAHLKAMPF %Jahr%','WAHLKAMPF %Jahr%','WAHLKAMPF %Jahr%','WAHLKAMPF %Jahr%','WAHLKAMPF %Jahr%'),
 ('G',0,1000,2000,0,5000,2000,'N','2200','2200','2210','2210','2250','2250','SPENDE %Jahr%','SPENDE %Jahr%','SPENDE ANONYM %Jahr%','SPENDE ANONYM %Jahr%','SPENDE JUR %Jahr%','SPENDE JUR %Jahr%'),
 ('A',0,0,0,0,10000,0,'N','2400','2400','2400','2400','2400','2400','EHRENAMT %Jahr%','EHRENAMT %Jahr%','EHRENAMT %Jahr%','EHRENAMT %Jahr%','EHRENAMT %Jahr%','EHRENAMT %Jahr%'),
 ('S',0,0,0,0,10000,0,'N','2300','2300','2300','2300','2300','2300','SACHSPENDE %Jahr%','SACHSPENDE %Jahr%','SACHSPENDE %Jahr%','SACHSPENDE %Jahr%','SACHSPENDE %Jahr%','SACHSPENDE %Jahr%'),
 ('M',0,2000,3000,0,3500,1500,'J','2000','2000','2000','2000','2000','2000','BEITRAG %Jahr%','BEITRAG %Jahr%','BEITRAG %Jahr%','BEITRAG %Jahr%','BEITRAG %Jahr%','BEITRAG %Jahr%'),
 ('T',0,0,5000,0,5000,0,'N','2100','2100','2100','2100','2100','2100','MANDAT %Jahr%','MANDAT %Jahr%','MANDAT %Jahr%','MANDAT %Jahr%','MANDAT %Jahr%','MANDAT %Jahr%');

-- Text modules of the payment run
INSERT INTO textbaustein (bez,beschreibung,subject,inhalt) VALUES
 ('RECH-MAIL','Beitragsrechnung per E-Mail','Mitgliedsbeitrag %jahr% (Mitgliedsnummer %mid%)','Liebe(r) %vname% %nname%,

für das Jahr %jahr% ist Ihr Mitgliedsbeitrag von %betrag% EUR fällig.

Bitte überweisen Sie den Betrag unter Angabe Ihrer Mitgliedsnummer %mid%
auf unser Konto bei der Sparkasse Lindenau,
IBAN DE70 2805 0100 3001 2345 67.

Herzlichen Dank für Ihre Unterstützung!

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('RECH-BRIEF','Beitragsrechnung per Brief','Rechnung Mitgliedsbeitrag %jahr%','Liebe(r) %vname% %nname%,

für das Jahr %jahr% ist Ihr Mitgliedsbeitrag von %betrag% EUR fällig.

Bitte überweisen Sie den Betrag unter Angabe Ihrer Mitgliedsnummer %mid%
auf unser Konto bei der Sparkasse Lindenau,
IBAN DE70 2805 0100 3001 2345 67.

Herzlichen Dank für Ihre Unterstützung!

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('RECHNEU-MAIL','Erste Beitragsrechnung Neumitglied, E-Mail','Willkommen in der Velmarogruppe - Ihr erster Mitgliedsbeitrag','Liebe(r) %vname% %nname%,

herzlich willkommen in der Velmarogruppe!
Ihre Mitgliedsnummer lautet %mid%.
Für das laufende Jahr %jahr% beträgt Ihr anteiliger Mitgliedsbeitrag
%betrag% EUR.

Bitte überweisen Sie den Betrag unter Angabe Ihrer Mitgliedsnummer %mid%
auf unser Konto bei der Sparkasse Lindenau,
IBAN DE70 2805 0100 3001 2345 67.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('RECHNEU-BRIEF','Erste Beitragsrechnung Neumitglied, Brief','Willkommen - Ihr erster Mitgliedsbeitrag %jahr%','Liebe(r) %vname% %nname%,

herzlich willkommen in der Velmarogruppe!
Ihre Mitgliedsnummer lautet %mid%.
Für das laufende Jahr %jahr% beträgt Ihr anteiliger Mitgliedsbeitrag
%betrag% EUR.

Bitte überweisen Sie den Betrag unter Angabe Ihrer Mitgliedsnummer %mid%
auf unser Konto bei der Sparkasse Lindenau,
IBAN DE70 2805 0100 3001 2345 67.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('LAST-MAIL','Lastschriftankündigung, E-Mail','Ankündigung Lastschrift Mitgliedsbeitrag %jahr%','Liebe(r) %vname% %nname%,

wir ziehen Ihren Mitgliedsbeitrag für %jahr% in Höhe von %betrag% EUR
in den nächsten Tagen von Ihrem Konto %kontonr% bei der
%kontobank% (BLZ %kontoblz%) ein.
Bitte sorgen Sie für ausreichende Deckung.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('LAST-BRIEF','Lastschriftankündigung, Brief','Ankündigung Lastschrift Mitgliedsbeitrag %jahr%','Liebe(r) %vname% %nname%,

wir ziehen Ihren Mitgliedsbeitrag für %jahr% in Höhe von %betrag% EUR
in den nächsten Tagen von Ihrem Konto %kontonr% bei der
%kontobank% (BLZ %kontoblz%) ein.
Bitte sorgen Sie für ausreichende Deckung.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('LASTNEU-MAIL','Lastschriftankündigung Neumitglied, E-Mail','Willkommen - Lastschrift Ihres ersten Mitgliedsbeitrags','Liebe(r) %vname% %nname%,

herzlich willkommen in der Velmarogruppe!
Ihre Mitgliedsnummer lautet %mid%.
Den anteiligen Beitrag für %jahr% in Höhe von %betrag% EUR ziehen wir
in den nächsten Tagen von Ihrem Konto %kontonr% bei der
%kontobank% ein.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('LASTNEU-BRIEF','Lastschriftankündigung Neumitglied, Brief','Willkommen - Lastschrift Ihres ersten Mitgliedsbeitrags','Liebe(r) %vname% %nname%,

herzlich willkommen in der Velmarogruppe!
Ihre Mitgliedsnummer lautet %mid%.
Den anteiligen Beitrag für %jahr% in Höhe von %betrag% EUR ziehen wir
in den nächsten Tagen von Ihrem Konto %kontonr% bei der
%kontobank% ein.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('PLATZ-MAIL','Rücklastschrift, E-Mail','Lastschrift Mitgliedsbeitrag %jahr% zurückgegangen','Liebe(r) %vname% %nname%,

leider konnten wir Ihren Mitgliedsbeitrag von %betrag% EUR nicht von
Ihrem Konto %kontonr% einziehen; die Lastschrift ist zurückgegangen.

Bitte überweisen Sie den Betrag unter Angabe Ihrer Mitgliedsnummer %mid%
auf unser Konto bei der Sparkasse Lindenau,
IBAN DE70 2805 0100 3001 2345 67.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('PLATZ-BRIEF','Rücklastschrift, Brief','Lastschrift Mitgliedsbeitrag %jahr% zurückgegangen','Liebe(r) %vname% %nname%,

leider konnten wir Ihren Mitgliedsbeitrag von %betrag% EUR nicht von
Ihrem Konto %kontonr% einziehen; die Lastschrift ist zurückgegangen.

Bitte überweisen Sie den Betrag unter Angabe Ihrer Mitgliedsnummer %mid%
auf unser Konto bei der Sparkasse Lindenau,
IBAN DE70 2805 0100 3001 2345 67.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('MAHN1-MAIL','1. Mahnung, E-Mail','Erinnerung: Mitgliedsbeitrag %jahr%','Liebe(r) %vname% %nname%,

sicher ist es Ihrer Aufmerksamkeit entgangen: Ihr Mitgliedsbeitrag
für %jahr% in Höhe von %betrag% EUR ist noch offen.

Bitte überweisen Sie den Betrag unter Angabe Ihrer Mitgliedsnummer %mid%
auf unser Konto bei der Sparkasse Lindenau,
IBAN DE70 2805 0100 3001 2345 67.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('MAHN1-BRIEF','1. Mahnung, Brief','Erinnerung: Mitgliedsbeitrag %jahr%','Liebe(r) %vname% %nname%,

sicher ist es Ihrer Aufmerksamkeit entgangen: Ihr Mitgliedsbeitrag
für %jahr% in Höhe von %betrag% EUR ist noch offen.

Bitte überweisen Sie den Betrag unter Angabe Ihrer Mitgliedsnummer %mid%
auf unser Konto bei der Sparkasse Lindenau,
IBAN DE70 2805 0100 3001 2345 67.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('MAHN2-MAIL','2. Mahnung, E-Mail','2. Mahnung: Mitgliedsbeitrag %jahr%','Liebe(r) %vname% %nname%,

trotz unserer Erinnerung ist Ihr Mitgliedsbeitrag für %jahr% über
%betrag% EUR noch nicht bei uns eingegangen.

Bitte überweisen Sie den Betrag unter Angabe Ihrer Mitgliedsnummer %mid%
auf unser Konto bei der Sparkasse Lindenau,
IBAN DE70 2805 0100 3001 2345 67.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('MAHN2-BRIEF','2. Mahnung, Brief','2. Mahnung: Mitgliedsbeitrag %jahr%','Liebe(r) %vname% %nname%,

trotz unserer Erinnerung ist Ihr Mitgliedsbeitrag für %jahr% über
%betrag% EUR noch nicht bei uns eingegangen.

Bitte überweisen Sie den Betrag unter Angabe Ihrer Mitgliedsnummer %mid%
auf unser Konto bei der Sparkasse Lindenau,
IBAN DE70 2805 0100 3001 2345 67.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('MAHN3-MAIL','3. Mahnung, E-Mail','3. und letzte Mahnung: Mitgliedsbeitrag %jahr%','Liebe(r) %vname% %nname%,

Ihr Mitgliedsbeitrag für %jahr% über %betrag% EUR ist weiterhin offen.
Bitte begleichen Sie den Betrag innerhalb von 14 Tagen; andernfalls
müssen wir Ihre Mitgliedschaft ruhen lassen.

Bitte überweisen Sie den Betrag unter Angabe Ihrer Mitgliedsnummer %mid%
auf unser Konto bei der Sparkasse Lindenau,
IBAN DE70 2805 0100 3001 2345 67.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('MAHN3-BRIEF','3. Mahnung, Brief','3. und letzte Mahnung: Mitgliedsbeitrag %jahr%','Liebe(r) %vname% %nname%,

Ihr Mitgliedsbeitrag für %jahr% über %betrag% EUR ist weiterhin offen.
Bitte begleichen Sie den Betrag innerhalb von 14 Tagen; andernfalls
müssen wir Ihre Mitgliedschaft ruhen lassen.

Bitte überweisen Sie den Betrag unter Angabe Ihrer Mitgliedsnummer %mid%
auf unser Konto bei der Sparkasse Lindenau,
IBAN DE70 2805 0100 3001 2345 67.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau'),
 ('EINLADUNG','Einladung Mitgliederversammlung','Einladung zur Mitgliederversammlung','Liebe(r) %vname% %nname%,

hiermit laden wir Sie herzlich zur Mitgliederversammlung des
Kreisverbands Lindenau ein.

Mit freundlichen Grüßen

Anna Albrecht
Kreisschatzmeisterin
Velmarogruppe Kreisverband Lindenau
Marktplatz 7, 04910 Lindenau');

-- Bank codes (the second Volksbank row is a branch under the same code)
INSERT INTO blzdatei (land,blz,name,pruefart,bic) VALUES
 ('D','10020030','Kreditbank Berlin          ','09','KRBBDEBBXXX'),
 ('D','28050100','Sparkasse Lindenau         ','00','SKLIDE21XXX'),
 ('D','28061822','Raiffeisenbank Mühlbach eG ','06','GENODEF1RMB'),
 ('D','28069994','Volksbank Westfeld eG      ','06','GENODEF1VWF'),
 ('D','28069994','Volksbank Westfeld eG      ','06','GENODEF1VWF');

-- Booking headers
INSERT INTO journdat (datum,lfd,kost,beleg,extlfd,butext,erfasst,art,beschluss) VALUES
 ('2025-01-01',1,'','EB','0','Saldovortrag 2024 Bank','2025-01-01 18:00:00','A',''),
 ('2025-01-01',2,'','EB','0','Saldovortrag 2024 Kasse','2025-01-01 18:01:00','A',''),
 ('2025-02-17',1,'BEITRAG 2025','BA-2025/02','0','MID 1 Albrecht, Anna Mitgliedsbeitrag 2025','2025-02-17 18:00:00','',''),
 ('2025-02-17',2,'BEITRAG 2025','BA-2025/02','0','MID 1 Albrecht, Anna Mitgliedsbeitrag 2025','2025-02-17 18:01:00','',''),
 ('2025-02-17',3,'BEITRAG 2025','BA-2025/02','0','MID 1 Albrecht, Anna Mitgliedsbeitrag 2025','2025-02-17 18:02:00','',''),
 ('2025-02-17',4,'BEITRAG 2025','BA-2025/02','0','MID 1 Albrecht, Anna Mitgliedsbeitrag 2025','2025-02-17 18:03:00','',''),
 ('2025-02-17',5,'BEITRAG 2025','BA-2025/02','0','MID 1 Albrecht, Anna Mitgliedsbeitrag 2025','2025-02-17 18:04:00','',''),
 ('2025-02-17',6,'BEITRAG 2025','BA-2025/02','0','MID 11 Hoffmann, Renate Mitgliedsbeitrag 2025','2025-02-17 18:05:00','',''),
 ('2025-02-17',7,'BEITRAG 2025','BA-2025/02','0','MID 11 Hoffmann, Renate Mitgliedsbeitrag 2025','2025-02-17 18:06:00','',''),
 ('2025-02-17',8,'BEITRAG 2025','BA-2025/02','0','MID 11 Hoffmann, Renate Mitgliedsbeitrag 2025','2025-02-17 18:07:00','',''),
 ('2025-02-17',9,'BEITRAG 2025','BA-2025/02','0','MID 11 Hoffmann, Renate Mitgliedsbeitrag 2025','2025-02-17 18:08:00','',''),
 ('2025-02-17',10,'BEITRAG 2025','BA-2025/02','0','MID 11 Hoffmann, Renate Mitgliedsbeitrag 2025','2025-02-17 18:09:00','',''),
 ('2025-02-24',1,'BEITRAG 2025','BA-2025/02','0','MID 13 Wagner, Ulrike Mitgliedsbeitrag 2025','2025-02-24 18:00:00','',''),
 ('2025-02-24',2,'BEITRAG 2025','BA-2025/02','0','MID 13 Wagner, Ulrike Mitgliedsbeitrag 2025','2025-02-24 18:01:00','',''),
 ('2025-02-24',3,'BEITRAG 2025','BA-2025/02','0','MID 13 Wagner, Ulrike Mitgliedsbeitrag 2025','2025-02-24 18:02:00','',''),
 ('2025-02-24',4,'BEITRAG 2025','BA-2025/02','0','MID 13 Wagner, Ulrike Mitgliedsbeitrag 2025','2025-02-24 18:03:00','',''),
 ('2025-05-20',1,'SPENDE 2025','BA-2025/05','0','MID 3 Müller, Hans-Peter Spende OV BIRKENHAIN','2025-05-20 18:00:00','',''),
 ('2025-05-20',2,'SPENDE 2025','BA-2025/05','0','MID 3 Müller, Hans-Peter Spende OV BIRKENHAIN','2025-05-20 18:01:00','',''),
 ('2025-05-20',3,'SPENDE 2025','BA-2025/05','0','MID 3 Müller, Hans-Peter Spende OV BIRKENHAIN','2025-05-20 18:02:00','',''),
 ('2025-05-20',4,'SPENDE 2025','BA-2025/05','0','MID 3 Müller, Hans-Peter Spende OV BIRKENHAIN','2025-05-20 18:03:00','',''),
 ('2025-09-02',1,'WAHLKAMPF 2025','BA-2025/09','0','Autohaus Lindner GmbH Spende KV LINDENAU','2025-09-02 18:00:00','',''),
 ('2025-11-15',1,'EHRENAMT 2025','AV-2025/3','0','MID 7 Jäger, Yvonne Spende KV LINDENAU','2025-11-15 18:00:00','',''),
 ('2025-12-05',1,'MANDAT 2025','BA-2025/12','0','MID 13 Wagner, Ulrike Spende KV LINDENAU','2025-12-05 18:00:00','',''),
 ('2025-12-05',2,'MANDAT 2025','BA-2025/12','0','MID 13 Wagner, Ulrike Spende KV LINDENAU','2025-12-05 18:01:00','',''),
 ('2025-12-30',1,'VERWALTUNG','BA-2025/12','0','Kontoführung 4. Quartal','2025-12-30 18:00:00','',''),
 ('2026-01-01',1,'','EB','0','Saldovortrag 2025 Bank','2026-01-01 18:00:00','A',''),
 ('2026-01-01',2,'','EB','0','Saldovortrag 2025 Kasse','2026-01-01 18:01:00','A',''),
 ('2026-01-01',3,'','EB','0','Saldovortrag 2025 Tagesgeld','2026-01-01 18:02:00','A',''),
 ('2026-01-05',1,'GESCHÄFTSSTELLE','BA-2026/01','0','Miete Geschäftsstelle Januar','2026-01-05 18:00:00','',''),
 ('2026-01-20',1,'WAHLKAMPF 2026','RE 2026-0117','0','Hansen Plakate Kommunalwahl','2026-01-20 18:00:00','','KV-Vorstand 2025/14'),
 ('2026-02-03',1,'WAHLKAMPF 2026','BA-2026/02','0','Hansen RE 2026-0117','2026-02-03 18:00:00','',''),
 ('2026-02-05',1,'GESCHÄFTSSTELLE','BA-2026/02','0','Miete Geschäftsstelle Februar','2026-02-05 18:00:00','',''),
 ('2026-02-10',1,'BEITRAG 2026','BA-2026/02','0','MID 1 Albrecht, Anna Mitgliedsbeitrag 2026','2026-02-10 18:00:00','',''),
 ('2026-02-10',2,'BEITRAG 2026','BA-2026/02','0','MID 1 Albrecht, Anna Mitgliedsbeitrag 2026','2026-02-10 18:01:00','',''),
 ('2026-02-10',3,'BEITRAG 2026','BA-2026/02','0','MID 1 Albrecht, Anna Mitgliedsbeitrag 2026','2026-02-10 18:02:00','',''),
 ('2026-02-10',4,'BEITRAG 2026','BA-2026/02','0','MID 1 Albrecht, Anna Mitgliedsbeitrag 2026','2026-02-10 18:03:00','',''),
 ('2026-02-10',5,'BEITRAG 2026','BA-2026/02','0','MID 1 Albrecht, Anna Mitgliedsbeitrag 2026','2026-02-10 18:04:00','',''),
 ('2026-02-12',1,'BEITRAG 2026','BA-2026/02','0','MID 11 Hoffmann, Renate Mitgliedsbeitrag 2026','2026-02-12 18:00:00','',''),
 ('2026-02-12',2,'BEITRAG 2026','BA-2026/02','0','MID 11 Hoffmann, Renate Mitgliedsbeitrag 2026','2026-02-12 18:01:00','',''),
 ('2026-02-12',3,'BEITRAG 2026','BA-2026/02','0','MID 11 Hoffmann, Renate Mitgliedsbeitrag 2026','2026-02-12 18:02:00','',''),
 ('2026-02-12',4,'BEITRAG 2026','BA-2026/02','0','MID 11 Hoffmann, Renate Mitgliedsbeitrag 2026','2026-02-12 18:03:00','',''),
 ('2026-02-12',5,'BEITRAG 2026','BA-2026/02','0','MID 11 Hoffmann, Renate Mitgliedsbeitrag 2026','2026-02-12 18:04:00','',''),
 ('2026-02-12',6,'BEITRAG 2026','BA-2026/02','0','MID 12 Schmidt, Klaus Mitgliedsbeitrag 2026','2026-02-12 18:05:00','',''),
 ('2026-02-12',7,'BEITRAG 2026','BA-2026/02','0','MID 12 Schmidt, Klaus Mitgliedsbeitrag 2026','2026-02-12 18:06:00','',''),
 ('2026-02-12',8,'BEITRAG 2026','BA-2026/02','0','MID 12 Schmidt, Klaus Mitgliedsbeitrag 2026','2026-02-12 18:07:00','',''),
 ('2026-02-12',9,'BEITRAG 2026','BA-2026/02','0','MID 12 Schmidt, Klaus Mitgliedsbeitrag 2026','2026-02-12 18:08:00','',''),
 ('2026-02-12',10,'BEITRAG 2026','BA-2026/02','0','MID 12 Schmidt, Klaus Mitgliedsbeitrag 2026','2026-02-12 18:09:00','',''),
 ('2026-02-14',1,'SPENDE 2026','KA-2026/07','0','Anonyme Spende KV LINDENAU (Sammelbüchse Neujahrsempfang)','2026-02-14 18:00:00','',''),
 ('2026-02-27',1,'VERWALTUNG','BA-2026/02','0','Kontoführung Januar/Februar','2026-02-27 18:00:00','',''),
 ('2026-03-11',1,'GESCHÄFTSSTELLE','RE 4471','0','Bürobedarf Klein Druckerpapier, Toner','2026-03-11 18:00:00','',''),
 ('2026-03-18',1,'GESCHÄFTSSTELLE','BA-2026/03','0','Bürobedarf Klein RE 4471','2026-03-18 18:00:00','',''),
 ('2026-03-20',1,'BEITRAG 2026','BA-2026/03','0','MID 13 Wagner, Ulrike Mitgliedsbeitrag 2026','2026-03-20 18:00:00','',''),
 ('2026-03-20',2,'BEITRAG 2026','BA-2026/03','0','MID 13 Wagner, Ulrike Mitgliedsbeitrag 2026','2026-03-20 18:01:00','',''),
 ('2026-03-20',3,'BEITRAG 2026','BA-2026/03','0','MID 13 Wagner, Ulrike Mitgliedsbeitrag 2026','2026-03-20 18:02:00','',''),
 ('2026-03-20',4,'BEITRAG 2026','BA-2026/03','0','MID 13 Wagner, Ulrike Mitgliedsbeitrag 2026','2026-03-20 18:03:00','',''),
 ('2026-03-20',5,'MANDAT 2026','BA-2026/03','0','MID 13 Wagner, Ulrike Spende KV LINDENAU','2026-03-20 18:04:00','',''),
 ('2026-03-20',6,'MANDAT 2026','BA-2026/03','0','MID 13 Wagner, Ulrike Spende KV LINDENAU','2026-03-20 18:05:00','',''),
 ('2026-04-06',1,'SPENDE 2026','BA-2026/04','0','MID 19 von Bülow, Charlotte Spende OV BIRKENHAIN','2026-04-06 18:00:00','',''),
 ('2026-04-06',2,'SPENDE 2026','BA-2026/04','0','MID 19 von Bülow, Charlotte Spende OV BIRKENHAIN','2026-04-06 18:01:00','',''),
 ('2026-04-06',3,'SPENDE 2026','BA-2026/04','0','MID 19 von Bülow, Charlotte Spende OV BIRKENHAIN','2026-04-06 18:02:00','',''),
 ('2026-04-06',4,'SPENDE 2026','BA-2026/04','0','MID 19 von Bülow, Charlotte Spende OV BIRKENHAIN','2026-04-06 18:03:00','',''),
 ('2026-04-30',1,'BEITRAG 2026','BA-2026/04','0','MID 20 Yilmaz, Cem Mitgliedsbeitrag 2026','2026-04-30 18:00:00','',''),
 ('2026-04-30',2,'BEITRAG 2026','BA-2026/04','0','MID 20 Yilmaz, Cem Mitgliedsbeitrag 2026','2026-04-30 18:01:00','',''),
 ('2026-04-30',3,'BEITRAG 2026','BA-2026/04','0','MID 20 Yilmaz, Cem Mitgliedsbeitrag 2026','2026-04-30 18:02:00','',''),
 ('2026-04-30',4,'BEITRAG 2026','BA-2026/04','0','MID 20 Yilmaz, Cem Mitgliedsbeitrag 2026','2026-04-30 18:03:00','',''),
 ('2026-04-30',5,'BEITRAG 2026','BA-2026/04','0','MID 19 von Bülow, Charlotte Mitgliedsbeitrag 2026','2026-04-30 18:04:00','',''),
 ('2026-04-30',6,'BEITRAG 2026','BA-2026/04','0','MID 19 von Bülow, Charlotte Mitgliedsbeitrag 2026','2026-04-30 18:05:00','',''),
 ('2026-04-30',7,'BEITRAG 2026','BA-2026/04','0','MID 19 von Bülow, Charlotte Mitgliedsbeitrag 2026','2026-04-30 18:06:00','',''),
 ('2026-04-30',8,'BEITRAG 2026','BA-2026/04','0','MID 19 von Bülow, Charlotte Mitgliedsbeitrag 2026','2026-04-30 18:07:00','',''),
 ('2026-04-30',9,'BEITRAG 2026','BA-2026/04','0','MID 19 von Bülow, Charlotte Mitgliedsbeitrag 2026','2026-04-30 18:08:00','',''),
 ('2026-05-15',1,'MV 2026','RE 118','0','Gasthaus Zur Linde Saalmiete Mitgliederversammlung','2026-05-15 18:00:00','','KV-Vorstand 2026/03'),
 ('2026-05-15',2,'MV 2026','KA-2026/21','0','Gasthaus Zur Linde RE 118 bar','2026-05-15 18:01:00','',''),
 ('2026-06-01',1,'BEITRAG 2026','KA-2026/24','0','MID 15 Mitgliedsbeitrag 2026','2026-06-01 18:00:00','',''),
 ('2026-06-01',2,'BEITRAG 2026','KA-2026/24','0','MID 15 Mitgliedsbeitrag 2026','2026-06-01 18:01:00','',''),
 ('2026-06-01',3,'BEITRAG 2026','KA-2026/24','0','MID 15 Mitgliedsbeitrag 2026','2026-06-01 18:02:00','',''),
 ('2026-06-01',4,'BEITRAG 2026','KA-2026/24','0','MID 15 Mitgliedsbeitrag 2026','2026-06-01 18:03:00','',''),
 ('2026-06-01',5,'BEITRAG 2026','KA-2026/24','0','MID 15 Mitgliedsbeitrag 2026','2026-06-01 18:04:00','',''),
 ('2026-06-20',1,'WAHLKAMPF 2026','BA-2026/06','0','Autohaus Lindner GmbH Spende KV LINDENAU','2026-06-20 18:00:00','',''),
 ('2026-07-01',1,'VERWALTUNG','BA-2026/07','0','Abführung Beitrags- und Spendenanteile 1. Halbjahr Bundesverband DEUTSCHLAND','2026-07-01 18:00:00','',''),
 ('2026-07-01',2,'VERWALTUNG','BA-2026/07','0','Abführung Beitrags- und Spendenanteile 1. Halbjahr LV NORDHEIM','2026-07-01 18:01:00','',''),
 ('2026-08-10',1,'SACHSPENDE 2026','SA-2026/1','0','MID 3 Müller, Hans-Peter Spende OV BIRKENHAIN','2026-08-10 18:00:00','',''),
 ('2026-09-15',1,'EHRENAMT 2026','AV-2026/2','0','MID 7 Jäger, Yvonne Spende KV LINDENAU','2026-09-15 18:00:00','',''),
 ('2026-10-01',1,'','TG-2026/3','0','Zinsen Tagesgeld 3. Quartal','2026-10-01 18:00:00','',''),
 ('2026-10-05',1,'BEITRAG 2026','BA-2026/10','0','MID 4 Schröder, Käthe Mitgliedsbeitrag 2026','2026-10-05 18:00:00','',''),
 ('2026-10-05',2,'BEITRAG 2026','BA-2026/10','0','MID 4 Schröder, Käthe Mitgliedsbeitrag 2026','2026-10-05 18:01:00','',''),
 ('2026-10-05',3,'BEITRAG 2026','BA-2026/10','0','MID 4 Schröder, Käthe Mitgliedsbeitrag 2026','2026-10-05 18:02:00','',''),
 ('2026-10-05',4,'BEITRAG 2026','BA-2026/10','0','MID 4 Schröder, Käthe Mitgliedsbeitrag 2026','2026-10-05 18:03:00','',''),
 ('2026-10-05',5,'BEITRAG 2026','BA-2026/10','0','MID 4 Schröder, Käthe Mitgliedsbeitrag 2026','2026-10-05 18:04:00','',''),
 ('2026-10-20',1,'GESCHÄFTSSTELLE','KA-2026/40','0','Briefmarken Einladungen Kreisparteitag','2026-10-20 18:00:00','',''),
 ('2026-11-05',1,'BEITRAG 2026','BA-2026/11','0','MID 17 Neumann, Ida Mitgliedsbeitrag 2026','2026-11-05 18:00:00','',''),
 ('2026-11-05',2,'BEITRAG 2026','BA-2026/11','0','MID 17 Neumann, Ida Mitgliedsbeitrag 2026','2026-11-05 18:01:00','',''),
 ('2026-11-05',3,'BEITRAG 2026','BA-2026/11','0','MID 17 Neumann, Ida Mitgliedsbeitrag 2026','2026-11-05 18:02:00','',''),
 ('2026-11-05',4,'BEITRAG 2026','BA-2026/11','0','MID 17 Neumann, Ida Mitgliedsbeitrag 2026','2026-11-05 18:03:00','',''),
 ('2026-11-05',5,'BEITRAG 2026','BA-2026/11','0','MID 17 Neumann, Ida Mitgliedsbeitrag 2026','2026-11-05 18:04:00','',''),
 ('2026-11-20',1,'BEITRAG 2026','BA-2026/11','0','MID 4 Schröder, Käthe Mitgliedsbeitrag 2026','2026-11-20 18:00:00','',''),
 ('2026-11-20',2,'BEITRAG 2026','BA-2026/11','0','MID 4 Schröder, Käthe Mitgliedsbeitrag 2026','2026-11-20 18:01:00','',''),
 ('2026-11-20',3,'BEITRAG 2026','BA-2026/11','0','MID 4 Schröder, Käthe Mitgliedsbeitrag 2026','2026-11-20 18:02:00','',''),
 ('2026-11-20',4,'BEITRAG 2026','BA-2026/11','0','MID 4 Schröder, Käthe Mitgliedsbeitrag 2026','2026-11-20 18:03:00','',''),
 ('2026-11-20',5,'BEITRAG 2026','BA-2026/11','0','MID 4 Schröder, Käthe Mitgliedsbeitrag 2026','2026-11-20 18:04:00','',''),
 ('2026-11-30',1,'VERWALTUNG','BA-2026/11','0','Kontoführung März bis November','2026-11-30 18:00:00','','');

-- Booking lines: kg 1 amount, kg 2 negated amount
INSERT INTO kgkto (datum,lfd,kg,konto,cent,abstimm) VALUES
 ('2025-01-01',1,1,'1200',1044180,0),
 ('2025-01-01',1,2,'1950',-1044180,0),
 ('2025-01-01',2,1,'1000',18550,0),
 ('2025-01-01',2,2,'1950',-18550,0),
 ('2025-02-17',1,1,'1200',6000,0),
 ('2025-02-17',1,2,'60100001',-6000,0),
 ('2025-02-17',2,1,'60100001',2100,0),
 ('2025-02-17',2,2,'2000',-2100,0),
 ('2025-02-17',3,1,'60100001',1200,0),
 ('2025-02-17',3,2,'50100',-1200,0),
 ('2025-02-17',4,1,'60100001',1800,0),
 ('2025-02-17',4,2,'50200',-1800,0),
 ('2025-02-17',5,1,'60100001',900,0),
 ('2025-02-17',5,2,'50500',-900,0),
 ('2025-02-17',6,1,'1200',6000,0),
 ('2025-02-17',6,2,'60100011',-6000,0),
 ('2025-02-17',7,1,'60100011',2100,0),
 ('2025-02-17',7,2,'2000',-2100,0),
 ('2025-02-17',8,1,'60100011',1200,0),
 ('2025-02-17',8,2,'50100',-1200,0),
 ('2025-02-17',9,1,'60100011',1800,0),
 ('2025-02-17',9,2,'50200',-1800,0),
 ('2025-02-17',10,1,'60100011',900,0),
 ('2025-02-17',10,2,'50510',-900,0),
 ('2025-02-24',1,1,'1200',12000,0),
 ('2025-02-24',1,2,'60100013',-12000,0),
 ('2025-02-24',2,1,'60100013',6000,0),
 ('2025-02-24',2,2,'2000',-6000,0),
 ('2025-02-24',3,1,'60100013',2400,0),
 ('2025-02-24',3,2,'50100',-2400,0),
 ('2025-02-24',4,1,'60100013',3600,0),
 ('2025-02-24',4,2,'50200',-3600,0),
 ('2025-05-20',1,1,'1200',25000,0),
 ('2025-05-20',1,2,'2200',-25000,0),
 ('2025-05-20',2,1,'2200',2500,0),
 ('2025-05-20',2,2,'50100',-2500,0),
 ('2025-05-20',3,1,'2200',5000,0),
 ('2025-05-20',3,2,'50200',-5000,0),
 ('2025-05-20',4,1,'2200',5000,0),
 ('2025-05-20',4,2,'50510',-5000,0),
 ('2025-09-02',1,1,'1200',100000,0),
 ('2025-09-02',1,2,'2250',-100000,0),
 ('2025-11-15',1,1,'3800',15000,0),
 ('2025-11-15',1,2,'2400',-15000,0),
 ('2025-12-05',1,1,'1200',30000,0),
 ('2025-12-05',1,2,'2100',-30000,0),
 ('2025-12-05',2,1,'2100',15000,0),
 ('2025-12-05',2,2,'50200',-15000,0),
 ('2025-12-30',1,1,'3900',1320,0),
 ('2025-12-30',1,2,'1200',-1320,0),
 ('2026-01-01',1,1,'1200',1187530,0),
 ('2026-01-01',1,2,'1950',-1187530,0),
 ('2026-01-01',2,1,'1000',41250,0),
 ('2026-01-01',2,2,'1950',-41250,0),
 ('2026-01-01',3,1,'1100',500000,0),
 ('2026-01-01',3,2,'1950',-500000,0),
 ('2026-01-05',1,1,'3100',38000,0),
 ('2026-01-05',1,2,'1200',-38000,0),
 ('2026-01-20',1,1,'3500',238000,0),
 ('2026-01-20',1,2,'7001',-238000,0),
 ('2026-02-03',1,1,'7001',238000,0),
 ('2026-02-03',1,2,'1200',-238000,0),
 ('2026-02-05',1,1,'3100',38000,0),
 ('2026-02-05',1,2,'1200',-38000,0),
 ('2026-02-10',1,1,'1200',6000,0),
 ('2026-02-10',1,2,'60100001',-6000,0),
 ('2026-02-10',2,1,'60100001',2100,0),
 ('2026-02-10',2,2,'2000',-2100,0),
 ('2026-02-10',3,1,'60100001',1200,0),
 ('2026-02-10',3,2,'50100',-1200,0),
 ('2026-02-10',4,1,'60100001',1800,0),
 ('2026-02-10',4,2,'50200',-1800,0),
 ('2026-02-10',5,1,'60100001',900,0),
 ('2026-02-10',5,2,'50500',-900,0),
 ('2026-02-12',1,1,'1200',6000,0),
 ('2026-02-12',1,2,'60100011',-6000,0),
 ('2026-02-12',2,1,'60100011',2100,0),
 ('2026-02-12',2,2,'2000',-2100,0),
 ('2026-02-12',3,1,'60100011',1200,0),
 ('2026-02-12',3,2,'50100',-1200,0),
 ('2026-02-12',4,1,'60100011',1800,0),
 ('2026-02-12',4,2,'50200',-1800,0),
 ('2026-02-12',5,1,'60100011',900,0),
 ('2026-02-12',5,2,'50510',-900,0),
 ('2026-02-12',6,1,'1200',3600,0),
 ('2026-02-12',6,2,'60100012',-3600,0),
 ('2026-02-12',7,1,'60100012',1260,0),
 ('2026-02-12',7,2,'2000',-1260,0),
 ('2026-02-12',8,1,'60100012',720,0),
 ('2026-02-12',8,2,'50100',-720,0),
 ('2026-02-12',9,1,'60100012',1080,0),
 ('2026-02-12',9,2,'50200',-1080,0),
 ('2026-02-12',10,1,'60100012',540,0),
 ('2026-02-12',10,2,'50500',-540,0),
 ('2026-02-14',1,1,'1000',2000,0),
 ('2026-02-14',1,2,'2210',-2000,0),
 ('2026-02-27',1,1,'3900',1250,0),
 ('2026-02-27',1,2,'1200',-1250,0),
 ('2026-03-11',1,1,'3200',8990,0),
 ('2026-03-11',1,2,'7002',-8990,0),
 ('2026-03-18',1,1,'7002',8990,0),
 ('2026-03-18',1,2,'1200',-8990,0),
 ('2026-03-20',1,1,'1200',12000,0),
 ('2026-03-20',1,2,'60100013',-12000,0),
 ('2026-03-20',2,1,'60100013',6000,0),
 ('2026-03-20',2,2,'2000',-6000,0),
 ('2026-03-20',3,1,'60100013',2400,0),
 ('2026-03-20',3,2,'50100',-2400,0),
 ('2026-03-20',4,1,'60100013',3600,0),
 ('2026-03-20',4,2,'50200',-3600,0),
 ('2026-03-20',5,1,'1200',30000,0),
 ('2026-03-20',5,2,'2100',-30000,0),
 ('2026-03-20',6,1,'2100',15000,0),
 ('2026-03-20',6,2,'50200',-15000,0),
 ('2026-04-06',1,1,'1200',50000,0),
 ('2026-04-06',1,2,'2200',-50000,0),
 ('2026-04-06',2,1,'2200',5000,0),
 ('2026-04-06',2,2,'50100',-5000,0),
 ('2026-04-06',3,1,'2200',10000,0),
 ('2026-04-06',3,2,'50200',-10000,0),
 ('2026-04-06',4,1,'2200',10000,0),
 ('2026-04-06',4,2,'50510',-10000,0),
 ('2026-04-30',1,1,'1200',3600,0),
 ('2026-04-30',1,2,'60100020',-3600,0),
 ('2026-04-30',2,1,'60100020',1800,0),
 ('2026-04-30',2,2,'2000',-1800,0),
 ('2026-04-30',3,1,'60100020',720,0),
 ('2026-04-30',3,2,'50100',-720,0),
 ('2026-04-30',4,1,'60100020',1080,0),
 ('2026-04-30',4,2,'50200',-1080,0),
 ('2026-04-30',5,1,'1200',9600,0),
 ('2026-04-30',5,2,'60100019',-9600,0),
 ('2026-04-30',6,1,'60100019',3360,0),
 ('2026-04-30',6,2,'2000',-3360,0),
 ('2026-04-30',7,1,'60100019',1920,0),
 ('2026-04-30',7,2,'50100',-1920,0),
 ('2026-04-30',8,1,'60100019',2880,0),
 ('2026-04-30',8,2,'50200',-2880,0),
 ('2026-04-30',9,1,'60100019',1440,0),
 ('2026-04-30',9,2,'50510',-1440,0),
 ('2026-05-15',1,1,'3400',18000,0),
 ('2026-05-15',1,2,'7003',-18000,0),
 ('2026-05-15',2,1,'7003',18000,0),
 ('2026-05-15',2,2,'1000',-18000,0),
 ('2026-06-01',1,1,'1000',3600,0),
 ('2026-06-01',1,2,'60100015',-3600,0),
 ('2026-06-01',2,1,'60100015',1260,0),
 ('2026-06-01',2,2,'2000',-1260,0),
 ('2026-06-01',3,1,'60100015',720,0),
 ('2026-06-01',3,2,'50100',-720,0),
 ('2026-06-01',4,1,'60100015',1080,0),
 ('2026-06-01',4,2,'50200',-1080,0),
 ('2026-06-01',5,1,'60100015',540,0),
 ('2026-06-01',5,2,'50500',-540,0),
 ('2026-06-20',1,1,'1200',50000,0),
 ('2026-06-20',1,2,'2250',-50000,0),
 ('2026-07-01',1,1,'50100',13880,0),
 ('2026-07-01',1,2,'1200',-13880,0),
 ('2026-07-01',2,1,'50200',38320,0),
 ('2026-07-01',2,2,'1200',-38320,0),
 ('2026-08-10',1,1,'3700',12000,0),
 ('2026-08-10',1,2,'2300',-12000,0),
 ('2026-09-15',1,1,'3800',8000,0),
 ('2026-09-15',1,2,'2400',-8000,0),
 ('2026-10-01',1,1,'1100',125,0),
 ('2026-10-01',1,2,'2500',-125,0),
 ('2026-10-05',1,1,'1200',3600,0),
 ('2026-10-05',1,2,'60100004',-3600,0),
 ('2026-10-05',2,1,'60100004',1260,0),
 ('2026-10-05',2,2,'2000',-1260,0),
 ('2026-10-05',3,1,'60100004',720,0),
 ('2026-10-05',3,2,'50100',-720,0),
 ('2026-10-05',4,1,'60100004',1080,0),
 ('2026-10-05',4,2,'50200',-1080,0),
 ('2026-10-05',5,1,'60100004',540,0),
 ('2026-10-05',5,2,'50520',-540,0),
 ('2026-10-20',1,1,'3300',4350,0),
 ('2026-10-20',1,2,'1000',-4350,0),
 ('2026-11-05',1,1,'1200',3600,0),
 ('2026-11-05',1,2,'60100017',-3600,0),
 ('2026-11-05',2,1,'60100017',1260,0),
 ('2026-11-05',2,2,'2000',-1260,0),
 ('2026-11-05',3,1,'60100017',720,0),
 ('2026-11-05',3,2,'50100',-720,0),
 ('2026-11-05',4,1,'60100017',1080,0),
 ('2026-11-05',4,2,'50200',-1080,0),
 ('2026-11-05',5,1,'60100017',540,0),
 ('2026-11-05',5,2,'50520',-540,0),
 ('2026-11-20',1,1,'1200',-3600,0),
 ('2026-11-20',1,2,'60100004',3600,0),
 ('2026-11-20',2,1,'60100004',-1260,0),
 ('2026-11-20',2,2,'2000',1260,0),
 ('2026-11-20',3,1,'60100004',-720,0),
 ('2026-11-20',3,2,'50100',720,0),
 ('2026-11-20',4,1,'60100004',-1080,0),
 ('2026-11-20',4,2,'50200',1080,0),
 ('2026-11-20',5,1,'60100004',-540,0),
 ('2026-11-20',5,2,'50520',540,0),
 ('2026-11-30',1,1,'3900',4180,0),
 ('2026-11-30',1,2,'1200',-4180,0);

-- Contribution records of bookings
INSERT INTO spende (jdatum,jlfd,mid,sortname,art,gliederung,quittung,prozint,prozbuv,prozlv,prozbzv,prozkv,prozov) VALUES
 ('2025-02-17',1,1,'Albrecht, Anna, 00000001','M','LINDENAU-MITTE','2026-01-20',0,2000,3000,0,3500,1500),
 ('2025-02-17',6,11,'Hoffmann, Renate, 00000011','M','BIRKENHAIN','1900-01-01',0,2000,3000,0,3500,1500),
 ('2025-02-24',1,13,'Wagner, Ulrike, 00000013','M','LINDENAU','1900-01-01',0,2000,3000,0,3500,1500),
 ('2025-05-20',1,3,'Müller, Hans-Peter, 00000003','G','BIRKENHAIN','1900-01-01',0,1000,2000,0,5000,2000),
 ('2025-09-02',1,1000000,'Autohaus Lindner GmbH, , 01000000','Z','LINDENAU','1900-01-01',0,0,0,0,10000,0),
 ('2025-11-15',1,7,'Jäger, Yvonne, 00000007','A','LINDENAU','1900-01-01',0,0,0,0,10000,0),
 ('2025-12-05',1,13,'Wagner, Ulrike, 00000013','T','LINDENAU','2026-01-20',0,0,5000,0,5000,0),
 ('2026-02-10',1,1,'Albrecht, Anna, 00000001','M','LINDENAU-MITTE','1900-01-01',0,2000,3000,0,3500,1500),
 ('2026-02-12',1,11,'Hoffmann, Renate, 00000011','M','BIRKENHAIN','1900-01-01',0,2000,3000,0,3500,1500),
 ('2026-02-12',6,12,'Schmidt, Klaus, 00000012','M','LINDENAU-MITTE','1900-01-01',0,2000,3000,0,3500,1500),
 ('2026-03-20',1,13,'Wagner, Ulrike, 00000013','M','LINDENAU','1900-01-01',0,2000,3000,0,3500,1500),
 ('2026-03-20',5,13,'Wagner, Ulrike, 00000013','T','LINDENAU','1900-01-01',0,0,5000,0,5000,0),
 ('2026-04-06',1,19,'von Bülow, Charlotte, 00000019','G','BIRKENHAIN','1900-01-01',0,1000,2000,0,5000,2000),
 ('2026-04-30',1,20,'Yilmaz, Cem, 00000020','M','LINDENAU','1900-01-01',0,2000,3000,0,3500,1500),
 ('2026-04-30',5,19,'von Bülow, Charlotte, 00000019','M','BIRKENHAIN','1900-01-01',0,2000,3000,0,3500,1500),
 ('2026-06-01',1,15,'Engel, Maria, 00000015','M','LINDENAU-MITTE','1900-01-01',0,2000,3000,0,3500,1500),
 ('2026-06-20',1,1000000,'Autohaus Lindner GmbH, , 01000000','Z','LINDENAU','1900-01-01',0,0,0,0,10000,0),
 ('2026-08-10',1,3,'Müller, Hans-Peter, 00000003','S','BIRKENHAIN','1900-01-01',0,0,0,0,10000,0),
 ('2026-09-15',1,7,'Jäger, Yvonne, 00000007','A','LINDENAU','1900-01-01',0,0,0,0,10000,0),
 ('2026-10-05',1,4,'Schröder, Käthe, 00000004','M','MÜHLBACH','1900-01-01',0,2000,3000,0,3500,1500),
 ('2026-11-05',1,17,'Neumann, Ida, 00000017','M','MÜHLBACH','1900-01-01',0,2000,3000,0,3500,1500),
 ('2026-11-20',1,4,'Schröder, Käthe, 00000004','M','MÜHLBACH','1900-01-01',0,2000,3000,0,3500,1500);

-- Open payment run (progress in Status/Zahlungen); member 8 blocked by hand
INSERT INTO zahllauf (mid,sperren,art,form,manuell,bausteinm,bausteinb,cent,statusneu,done,jahr) VALUES
 (2,'N','R','M','N','RECH-MAIL','RECH-BRIEF',4800,'R','N',2026),
 (3,'N','L','B','N','LAST-MAIL','LAST-BRIEF',3600,'R','N',2026),
 (4,'N','G','M','N','PLATZ-MAIL','PLATZ-BRIEF',3600,'R','N',2026),
 (5,'N','D','M','N','1200','',7200,'L','N',2026),
 (6,'N','1','B','N','MAHN1-MAIL','MAHN1-BRIEF',3600,'1','N',2026),
 (7,'N','2','M','N','MAHN2-MAIL','MAHN2-BRIEF',3600,'2','N',2026),
 (8,'J','3','B','J','MAHN3-MAIL','MAHN3-BRIEF',3600,'3','N',2026),
 (9,'N','l','M','N','LASTNEU-MAIL','LASTNEU-BRIEF',900,'R','N',2026),
 (10,'N','r','B','N','RECHNEU-MAIL','RECHNEU-BRIEF',600,'R','N',2026);

-- Direct-debit payers invoiced after the open run was created: the next run
-- collects their fees through the DTAUS file (one has an e-mail address).
INSERT INTO mitglied (mid,intnr,gliederung,wohngliederung,sex,nation,tel,gebdat,zahlart,beitrag,eintritt,austritt,bezahlt,zahlstatus,statusdatum) VALUES
 (41,7041,'LINDENAU-MITTE','','W','deutsch','03531 70707','1971-05-05','L',4800,'2015-03-01','2200-01-01','2025-12-31','R','2026-12-03'),
 (42,7042,'BIRKENHAIN','','M','deutsch','035362 5151','1983-10-10','L',3600,'2017-05-01','2200-01-01','2025-12-31','R','2026-12-03');
INSERT INTO adresse (art,key,suchname,name1,name2,strasse,plz,ort,land,mail) VALUES
 ('M','00000041','LORENZPETRA','Lorenz','Petra','Bahnhofstraße 4','04910','Lindenau','','petra.lorenz@example.org'),
 ('M','00000042','KAISERTOBIAS','Kaiser','Tobias','Wiesenweg 17','04916','Birkenhain','','');
INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank,bic,iban) VALUES
 ('M','00000041','Petra Lorenz','1060778899','28050100','Sparkasse Lindenau','SKLIDE21XXX','DE14280501001060778899'),
 ('M','00000042','Tobias Kaiser','623451','28069994','Volksbank Westfeld eG','GENODEF1VWF','DE79280699940000623451');

-- Contributions of the previous year, dated relative to today, so that the donation
-- receipts (all members, last year's bookings) always find something to print: member 43
-- pays that year's fee and donates on one day (one receipt) and leaves at its end, member 5
-- and the firm donate, member 12 waives expenses, member 6's donation is refunded (no
-- receipt). Member 43 is dated relative to today as well: paid up to the day she left, she
-- owes nothing in any year the demo is opened.
INSERT INTO mitglied (mid,intnr,gliederung,wohngliederung,sex,nation,tel,gebdat,zahlart,beitrag,eintritt,austritt,bezahlt,zahlstatus,statusdatum) VALUES
 (43,7043,'LINDENAU-MITTE','','W','deutsch','03531 46464','1961-09-30','V',4800,'2008-05-01',date('now','start of year','-1 day'),date('now','start of year','-1 day'),' ',date('now','start of year','-1 year','+2 months','+2 days'));
INSERT INTO adresse (art,key,suchname,name1,name2,strasse,plz,ort,land,mail) VALUES
 ('M','00000043','HARTMANGERDA','Hartmann','Gerda','Ringstraße 8','04910','Lindenau','','gerda.hartmann@example.org');
INSERT INTO journdat (datum,lfd,kost,beleg,extlfd,butext,erfasst,art,beschluss) VALUES
 (date('now','start of year','-1 year','+2 months','+2 days'),1,'BEITRAG ' || strftime('%Y','now','-1 year'),'BA-V/03','0','MID 43 Hartmann, Gerda Mitgliedsbeitrag ' || strftime('%Y','now','-1 year'),date('now','start of year','-1 year','+2 months','+2 days') || ' 18:00:00','',''),
 (date('now','start of year','-1 year','+2 months','+2 days'),2,'BEITRAG ' || strftime('%Y','now','-1 year'),'BA-V/03','0','MID 43 Hartmann, Gerda Mitgliedsbeitrag ' || strftime('%Y','now','-1 year'),date('now','start of year','-1 year','+2 months','+2 days') || ' 18:01:00','',''),
 (date('now','start of year','-1 year','+2 months','+2 days'),3,'BEITRAG ' || strftime('%Y','now','-1 year'),'BA-V/03','0','MID 43 Hartmann, Gerda Mitgliedsbeitrag ' || strftime('%Y','now','-1 year'),date('now','start of year','-1 year','+2 months','+2 days') || ' 18:02:00','',''),
 (date('now','start of year','-1 year','+2 months','+2 days'),4,'BEITRAG ' || strftime('%Y','now','-1 year'),'BA-V/03','0','MID 43 Hartmann, Gerda Mitgliedsbeitrag ' || strftime('%Y','now','-1 year'),date('now','start of year','-1 year','+2 months','+2 days') || ' 18:03:00','',''),
 (date('now','start of year','-1 year','+2 months','+2 days'),5,'BEITRAG ' || strftime('%Y','now','-1 year'),'BA-V/03','0','MID 43 Hartmann, Gerda Mitgliedsbeitrag ' || strftime('%Y','now','-1 year'),date('now','start of year','-1 year','+2 months','+2 days') || ' 18:04:00','',''),
 (date('now','start of year','-1 year','+2 months','+2 days'),6,'WAHLKAMPF ' || strftime('%Y','now','-1 year'),'BA-V/03','0','MID 43 Hartmann, Gerda Spende KV LINDENAU',date('now','start of year','-1 year','+2 months','+2 days') || ' 18:05:00','',''),
 (date('now','start of year','-1 year','+3 months','+13 days'),1,'WAHLKAMPF ' || strftime('%Y','now','-1 year'),'BA-V/04','0','MID 6 Öztürk, Ayşe Spende KV LINDENAU',date('now','start of year','-1 year','+3 months','+13 days') || ' 18:00:00','',''),
 (date('now','start of year','-1 year','+3 months','+27 days'),1,'WAHLKAMPF ' || strftime('%Y','now','-1 year'),'BA-V/04','0','MID 6 Öztürk, Ayşe Rückzahlung Spende',date('now','start of year','-1 year','+3 months','+27 days') || ' 18:00:00','',''),
 (date('now','start of year','-1 year','+5 months','+11 days'),1,'WAHLKAMPF ' || strftime('%Y','now','-1 year'),'BA-V/06','0','MID 5 Weiß, Günther Spende KV LINDENAU',date('now','start of year','-1 year','+5 months','+11 days') || ' 18:00:00','',''),
 (date('now','start of year','-1 year','+7 months','+20 days'),1,'EHRENAMT ' || strftime('%Y','now','-1 year'),'AV-V/1','0','MID 12 Schmidt, Klaus Spende KV LINDENAU',date('now','start of year','-1 year','+7 months','+20 days') || ' 18:00:00','',''),
 (date('now','start of year','-1 year','+10 months','+25 days'),1,'WAHLKAMPF ' || strftime('%Y','now','-1 year'),'BA-V/11','0','Autohaus Lindner GmbH Spende KV LINDENAU',date('now','start of year','-1 year','+10 months','+25 days') || ' 18:00:00','','');

INSERT INTO kgkto (datum,lfd,kg,konto,cent,abstimm) VALUES
 (date('now','start of year','-1 year','+2 months','+2 days'),1,1,'1200',4800,0),
 (date('now','start of year','-1 year','+2 months','+2 days'),1,2,'60100043',-4800,0),
 (date('now','start of year','-1 year','+2 months','+2 days'),2,1,'60100043',1680,0),
 (date('now','start of year','-1 year','+2 months','+2 days'),2,2,'2000',-1680,0),
 (date('now','start of year','-1 year','+2 months','+2 days'),3,1,'60100043',960,0),
 (date('now','start of year','-1 year','+2 months','+2 days'),3,2,'50100',-960,0),
 (date('now','start of year','-1 year','+2 months','+2 days'),4,1,'60100043',1440,0),
 (date('now','start of year','-1 year','+2 months','+2 days'),4,2,'50200',-1440,0),
 (date('now','start of year','-1 year','+2 months','+2 days'),5,1,'60100043',720,0),
 (date('now','start of year','-1 year','+2 months','+2 days'),5,2,'50500',-720,0),
 (date('now','start of year','-1 year','+2 months','+2 days'),6,1,'1200',2500,0),
 (date('now','start of year','-1 year','+2 months','+2 days'),6,2,'2200',-2500,0),
 (date('now','start of year','-1 year','+3 months','+13 days'),1,1,'1200',6000,0),
 (date('now','start of year','-1 year','+3 months','+13 days'),1,2,'2200',-6000,0),
 (date('now','start of year','-1 year','+3 months','+27 days'),1,1,'1200',-6000,0),
 (date('now','start of year','-1 year','+3 months','+27 days'),1,2,'2200',6000,0),
 (date('now','start of year','-1 year','+5 months','+11 days'),1,1,'1200',15000,0),
 (date('now','start of year','-1 year','+5 months','+11 days'),1,2,'2200',-15000,0),
 (date('now','start of year','-1 year','+7 months','+20 days'),1,1,'3800',8500,0),
 (date('now','start of year','-1 year','+7 months','+20 days'),1,2,'2400',-8500,0),
 (date('now','start of year','-1 year','+10 months','+25 days'),1,1,'1200',50000,0),
 (date('now','start of year','-1 year','+10 months','+25 days'),1,2,'2250',-50000,0);

INSERT INTO spende (jdatum,jlfd,mid,sortname,art,gliederung,quittung,prozint,prozbuv,prozlv,prozbzv,prozkv,prozov) VALUES
 (date('now','start of year','-1 year','+2 months','+2 days'),1,43,'Hartmann, Gerda, 00000043','M','LINDENAU-MITTE','1900-01-01',0,2000,3000,0,3500,1500),
 (date('now','start of year','-1 year','+2 months','+2 days'),6,43,'Hartmann, Gerda, 00000043','Z','LINDENAU','1900-01-01',0,0,0,0,10000,0),
 (date('now','start of year','-1 year','+3 months','+13 days'),1,6,'Öztürk, Ayşe, 00000006','Z','LINDENAU','1900-01-01',0,0,0,0,10000,0),
 (date('now','start of year','-1 year','+3 months','+27 days'),1,6,'Öztürk, Ayşe, 00000006','Z','LINDENAU','1900-01-01',0,0,0,0,10000,0),
 (date('now','start of year','-1 year','+5 months','+11 days'),1,5,'Weiß, Günther, 00000005','Z','LINDENAU','1900-01-01',0,0,0,0,10000,0),
 (date('now','start of year','-1 year','+7 months','+20 days'),1,12,'Schmidt, Klaus, 00000012','A','LINDENAU','1900-01-01',0,0,0,0,10000,0),
 (date('now','start of year','-1 year','+10 months','+25 days'),1,1000000,'Autohaus Lindner GmbH, , 01000000','Z','LINDENAU','1900-01-01',0,0,0,0,10000,0);
