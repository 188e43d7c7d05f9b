#ifndef VEMO_BEITRAGSVERBAND_H
#define VEMO_BEITRAGSVERBAND_H

// The association the tests of the closing book membership fees in: the
// own unit KREIS (county) below LAND below BUND; a fee is booked on the
// member's account ("07" and the member number) and split half to the
// federal, a quarter to the state and a quarter to the county unit, its
// cost centre "BEITRAG" and the fee year.
inline const char* const beitragsVerband = R"(
INSERT INTO parameter (key,wert) VALUES ('General/Gliederung','KREIS'),('Konten/PrefGliederung','50'),
 ('Konten/PrefMitglied','07'),('Konten/AddMitglied','0'),('General/BeitragAb','J');
INSERT INTO verband (namekurz,gegruendet,ebene,teilvon,bukto) VALUES
 ('BUND','1950-01-01',0,'','B0'),('LAND','1950-01-01',1,'BUND','L1'),('KREIS','1950-01-01',3,'LAND','K1');
INSERT INTO spendenparam (art,prozbuv,prozlv,prozkv,midbuchung,kontokasse,kontobank,kontoanonkasse,kontoanonbank,
 kontojurkasse,kontojurbank,kostkasse,kostbank,kostanonkasse,kostanonbank,kostjurkasse,kostjurbank)
 VALUES ('M',5000,2500,2500,'J','2000','2000','2000','2000','2000','2000','BEITRAG','BEITRAG %Jahr%','B','B','B','B')
)";

#endif
