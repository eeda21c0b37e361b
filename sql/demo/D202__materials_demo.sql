-- Demo installation: about 250 materials, products and services of the two companies, with their
-- sales products, unit conversions, storage rows, suppliers, stock balances, a few blocked items
-- and some change history.

-- EAN-13 of a 12-digit body (GS1 modulo 10).
CREATE FUNCTION pg_temp.ean13(p_corpo text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT p_corpo || ((10 - (sum(substr(p_corpo, i, 1)::integer * CASE WHEN i % 2 = 0 THEN 3 ELSE 1 END) % 10)) % 10)::text
      FROM generate_series(1, 12) i
$$;

-- One row per item model; a model with variants becomes one item per variant.
-- f/g family and group, t type, un unit, cf fiscal classification, pb/pl weights, alm default
-- warehouse, mar brand (left empty: the brands of the brand registry's demo stay free to change),
-- idf identification, efd EFD type, gen genre, nfe invoice class, custo initial cost.
CREATE TEMP TABLE modelo (
    ordem serial, f integer, g integer, t varchar(1), nome text, un varchar(3), cf integer, pb numeric, pl numeric,
    alm integer, mar integer, idf integer, efd integer, gen integer, nfe integer, custo numeric, variantes text[]
) ON COMMIT DROP;

INSERT INTO modelo (f, g, t, nome, un, cf, pb, pl, alm, mar, idf, efd, gen, nfe, custo, variantes) VALUES
 -- Raw materials
 (1, 1, 'M', 'BOI GORDO PARA ABATE', 'KG', 1, 1, 1, 1, NULL, 1, 2, 2, 2, 11.50, NULL),
 (1, 1, 'M', 'VACA GORDA PARA ABATE', 'KG', 1, 1, 1, 1, NULL, 1, 2, 2, 2, 10.80, NULL),
 (1, 1, 'M', 'NOVILHA PRECOCE PARA ABATE', 'KG', 1, 1, 1, 1, NULL, 1, 2, 2, 2, 11.20, NULL),
 (1, 2, 'M', 'SUINO TERMINADO PARA ABATE', 'KG', 2, 1, 1, 1, NULL, 1, 2, 2, 2, 7.20, NULL),
 (1, 2, 'M', 'MATRIZ SUINA DE DESCARTE', 'KG', 2, 1, 1, 1, NULL, 1, 2, 2, 2, 5.90, NULL),
 (1, 3, 'M', 'SAL REFINADO IODADO SACO 25 KG', 'KG', 15, 1.01, 1, 1, NULL, 1, 2, 8, 2, 1.10, NULL),
 (1, 3, 'M', 'PIMENTA DO REINO PRETA MOIDA', 'KG', 16, 1.02, 1, 1, NULL, 1, 2, 4, 2, 38.00, NULL),
 (1, 3, 'M', 'ALHO DESIDRATADO EM PO', 'KG', 39, 1.02, 1, 1, NULL, 1, 2, 4, 2, 29.50, NULL),
 (1, 3, 'M', 'NITRITO DE SODIO - SAL DE CURA', 'KG', 40, 1.02, 1, 1, NULL, 1, 2, 9, 2, 14.80, NULL),
 (1, 3, 'M', 'ERITORBATO DE SODIO', 'KG', 39, 1.02, 1, 1, NULL, 1, 2, 11, 2, 32.00, NULL),
 (1, 3, 'M', 'TRIPOLIFOSFATO DE SODIO', 'KG', 39, 1.02, 1, 1, NULL, 1, 2, 9, 2, 12.40, NULL),
 (1, 3, 'M', 'PROTEINA ISOLADA DE SOJA', 'KG', 39, 1.02, 1, 1, NULL, 1, 2, 11, 2, 24.90, NULL),
 (1, 3, 'M', 'FECULA DE MANDIOCA', 'KG', 39, 1.01, 1, 1, NULL, 1, 2, 11, 2, 4.60, NULL),
 (1, 3, 'M', 'CONDIMENTO PARA LINGUICA TOSCANA', 'KG', 39, 1.02, 1, 1, NULL, 1, 2, 4, 2, 21.70, NULL),
 (1, 3, 'M', 'CONDIMENTO PARA SALSICHA', 'KG', 39, 1.02, 1, 1, NULL, 1, 2, 4, 2, 19.30, NULL),
 (1, 3, 'M', 'FUMACA LIQUIDA', 'LT', 39, 1.10, 1.05, 1, NULL, 1, 2, 11, 2, 45.00, NULL),
 (1, 3, 'M', 'CORANTE CARMIM DE COCHONILHA', 'KG', 39, 1.05, 1, 1, NULL, 1, 2, 11, 2, 210.00, NULL),
 (1, 4, 'M', 'TRIPA NATURAL SUINA CALIBRE 32/34 MM', 'MT', 41, 0.02, 0.015, 1, NULL, 1, 2, 3, 2, 0.85, NULL),
 (1, 4, 'M', 'TRIPA NATURAL OVINA CALIBRE 22/24 MM', 'MT', 41, 0.01, 0.008, 1, NULL, 1, 2, 3, 2, 0.95, NULL),
 (1, 4, 'M', 'TRIPA DE COLAGENO CALIBRE 21 MM', 'MT', 42, 0.01, 0.008, 1, NULL, 1, 2, 12, 2, 0.32, NULL),
 (1, 4, 'M', 'TRIPA CELULOSICA CALIBRE 24 MM', 'MT', 42, 0.01, 0.008, 1, NULL, 1, 2, 12, 2, 0.18, NULL),
 (1, 4, 'M', 'TRIPA FIBROSA CALIBRE 60 MM', 'MT', 42, 0.02, 0.015, 1, NULL, 1, 2, 12, 2, 1.40, NULL),
 -- Packaging
 (2, 1, 'M', 'CAIXA PAPELAO ONDULADO 20 KG CONGELADOS', 'UN', 18, 0.90, 0.85, 4, NULL, 1, 3, 14, 2, 4.30, NULL),
 (2, 1, 'M', 'CAIXA PAPELAO ONDULADO 10 KG RESFRIADOS', 'UN', 18, 0.55, 0.52, 4, NULL, 1, 3, 14, 2, 2.90, NULL),
 (2, 1, 'M', 'CAIXA MASTER EXPORTACAO 27 KG', 'UN', 18, 1.20, 1.15, 4, NULL, 1, 3, 14, 2, 6.80, NULL),
 (2, 1, 'M', 'CAIXA PAPELAO PARA EMBUTIDOS 5 KG', 'UN', 18, 0.35, 0.33, 4, NULL, 1, 3, 14, 2, 1.70, NULL),
 (2, 1, 'M', 'CHAPA DIVISORIA DE PAPELAO ONDULADO', 'UN', 18, 0.20, 0.19, 4, NULL, 1, 3, 14, 2, 0.60, NULL),
 (2, 1, 'M', 'CANTONEIRA DE PAPELAO 50X50X1200 MM', 'UN', 18, 0.25, 0.24, 4, NULL, 1, 3, 14, 2, 1.10, NULL),
 (2, 2, 'M', 'SACO PLASTICO PARA VACUO', 'UN', 17, 0.02, 0.018, 4, NULL, 1, 3, 12, 2, 0.22, ARRAY['15X25 CM', '20X30 CM', '25X35 CM', '30X40 CM', '40X60 CM']),
 (2, 2, 'M', 'FILME STRETCH 500 MM X 25 MICRAS', 'RL', 19, 3.10, 3.00, 4, NULL, 1, 3, 12, 2, 38.00, NULL),
 (2, 2, 'M', 'FILME SHRINK TERMOENCOLHIVEL 600 MM', 'RL', 19, 12.50, 12.00, 4, NULL, 1, 3, 12, 2, 240.00, NULL),
 (2, 2, 'M', 'BOBINA PLASTICA PEBD 40 CM', 'RL', 19, 8.20, 8.00, 4, NULL, 1, 3, 12, 2, 96.00, NULL),
 (2, 2, 'M', 'SACO PLASTICO TRANSPARENTE 60X90 CM', 'UN', 17, 0.03, 0.028, 4, NULL, 1, 3, 12, 2, 0.35, NULL),
 (2, 3, 'M', 'ETIQUETA TERMICA 100X150 MM', 'RL', 20, 0.90, 0.85, 4, NULL, 1, 3, 14, 2, 27.00, NULL),
 (2, 3, 'M', 'ETIQUETA ADESIVA SIF 60X40 MM', 'RL', 20, 0.40, 0.38, 4, NULL, 1, 3, 14, 2, 18.50, NULL),
 (2, 3, 'M', 'RIBBON CERA 110 MM X 450 M', 'RL', 20, 0.35, 0.33, 4, NULL, 1, 3, 14, 2, 32.00, NULL),
 (2, 3, 'M', 'LACRE PLASTICO NUMERADO', 'UN', 21, 0.01, 0.01, 4, NULL, 1, 3, 12, 2, 0.15, NULL),
 (2, 3, 'M', 'FITA ADESIVA TRANSPARENTE 48 MM X 100 M', 'RL', 19, 0.25, 0.24, 4, NULL, 1, 3, 12, 2, 7.90, NULL),
 (2, 4, 'M', 'BANDEJA DE ISOPOR', 'UN', 21, 0.01, 0.009, 4, NULL, 1, 3, 12, 2, 0.12, ARRAY['B-2', 'B-4', 'B-5']),
 (2, 4, 'M', 'BANDEJA PET 1 KG COM TAMPA', 'UN', 21, 0.03, 0.028, 4, NULL, 1, 3, 12, 2, 0.48, NULL),
 (2, 4, 'M', 'ABSORVENTE PARA BANDEJA', 'UN', 21, 0.005, 0.004, 4, NULL, 1, 3, 12, 2, 0.06, NULL),
 (2, 4, 'M', 'PALETE PBR MADEIRA 1,00 X 1,20 M', 'UN', 43, 25.00, 24.00, 4, NULL, 1, 3, 21, 2, 58.00, NULL),
 -- Cleaning
 (3, 1, 'M', 'DETERGENTE ALCALINO CLORADO BOMBONA 50 L', 'LT', 22, 1.25, 1.20, 1, NULL, 1, 8, 10, 3, 9.80, NULL),
 (3, 1, 'M', 'DETERGENTE NEUTRO 5 L', 'LT', 22, 1.05, 1.00, 1, NULL, 1, 8, 10, 3, 4.20, NULL),
 (3, 1, 'M', 'DESENGRAXANTE INDUSTRIAL 20 L', 'LT', 22, 1.10, 1.05, 1, NULL, 1, 8, 10, 3, 11.30, NULL),
 (3, 1, 'M', 'ESPUMA ALCALINA PARA HIGIENIZACAO 20 L', 'LT', 22, 1.15, 1.10, 1, NULL, 1, 8, 10, 3, 12.60, NULL),
 (3, 1, 'M', 'DETERGENTE ACIDO PARA CIP 50 L', 'LT', 22, 1.30, 1.25, 1, NULL, 1, 8, 10, 3, 13.90, NULL),
 (3, 1, 'M', 'SABONETE LIQUIDO BACTERICIDA 5 L', 'LT', 22, 1.05, 1.00, 1, NULL, 1, 8, 10, 3, 6.70, NULL),
 (3, 2, 'M', 'HIPOCLORITO DE SODIO 12% BOMBONA 50 L', 'LT', 23, 1.25, 1.20, 1, NULL, 1, 8, 9, 3, 3.40, NULL),
 (3, 2, 'M', 'ACIDO PERACETICO 15% 20 L', 'LT', 22, 1.20, 1.15, 1, NULL, 1, 8, 11, 3, 18.90, NULL),
 (3, 2, 'M', 'QUATERNARIO DE AMONIO 5 L', 'LT', 22, 1.05, 1.00, 1, NULL, 1, 8, 11, 3, 15.20, NULL),
 (3, 2, 'M', 'ALCOOL ETILICO 70% 5 L', 'LT', 22, 0.95, 0.90, 1, NULL, 1, 8, 11, 3, 8.10, NULL),
 (3, 2, 'M', 'ALCOOL EM GEL 70% 1 L', 'LT', 22, 0.95, 0.90, 1, NULL, 1, 8, 11, 3, 9.90, NULL),
 (3, 3, 'M', 'VASSOURA DE NYLON SANITARIA', 'UN', 24, 0.60, 0.55, 1, NULL, 1, 8, 21, 3, 32.00, NULL),
 (3, 3, 'M', 'RODO DE BORRACHA 60 CM', 'UN', 24, 0.70, 0.65, 1, NULL, 1, 8, 21, 3, 28.00, NULL),
 (3, 3, 'M', 'ESCOVA MANUAL SANITARIA', 'UN', 24, 0.20, 0.18, 1, NULL, 1, 8, 21, 3, 14.50, NULL),
 (3, 3, 'M', 'PANO MULTIUSO EM ROLO 300 M', 'RL', 24, 2.10, 2.00, 1, NULL, 1, 8, 21, 3, 89.00, NULL),
 (3, 3, 'M', 'BALDE PLASTICO 20 L', 'UN', 21, 0.80, 0.75, 1, NULL, 1, 8, 12, 3, 19.00, NULL),
 (3, 3, 'M', 'PAPEL TOALHA INTERFOLHADO FARDO', 'UN', 20, 5.20, 5.00, 1, NULL, 1, 8, 14, 3, 64.00, NULL),
 (3, 3, 'M', 'SACO DE LIXO 100 L PRETO PACOTE', 'UN', 17, 1.10, 1.00, 1, NULL, 1, 8, 12, 3, 22.00, NULL),
 -- Protective equipment
 (4, 1, 'M', 'LUVA NITRILICA DESCARTAVEL CAIXA 100', 'CX', 25, 0.60, 0.55, 1, NULL, 1, 8, 13, 3, 42.00, ARRAY['P', 'M', 'G']),
 (4, 1, 'M', 'LUVA DE MALHA DE ACO', 'UN', 25, 0.30, 0.28, 1, NULL, 1, 8, 17, 3, 780.00, ARRAY['P', 'M', 'G']),
 (4, 1, 'M', 'LUVA TERMICA PARA CAMARA FRIA', 'PR', 25, 0.25, 0.22, 1, NULL, 1, 8, 13, 3, 36.00, ARRAY['M', 'G']),
 (4, 1, 'M', 'LUVA LATEX FORRADA', 'PR', 25, 0.12, 0.10, 1, NULL, 1, 8, 13, 3, 6.50, ARRAY['P', 'M', 'G', 'GG']),
 (4, 2, 'M', 'BOTA PVC BRANCA CANO LONGO', 'PR', 26, 1.60, 1.50, 1, NULL, 1, 8, 16, 3, 58.00, ARRAY['N 36', 'N 37', 'N 38', 'N 39', 'N 40', 'N 41', 'N 42', 'N 43', 'N 44']),
 (4, 2, 'M', 'BOTINA DE SEGURANCA BICO COMPOSITE', 'PR', 26, 1.40, 1.30, 1, NULL, 1, 8, 16, 3, 129.00, ARRAY['N 38', 'N 39', 'N 40', 'N 41', 'N 42', 'N 43', 'N 44']),
 (4, 3, 'M', 'PROTETOR AURICULAR TIPO PLUG SILICONE', 'PR', 21, 0.02, 0.01, 1, NULL, 1, 8, 12, 3, 2.80, NULL),
 (4, 3, 'M', 'ABAFADOR DE RUIDO TIPO CONCHA', 'UN', 35, 0.30, 0.28, 1, NULL, 1, 8, 20, 3, 48.00, NULL),
 (4, 3, 'M', 'OCULOS DE SEGURANCA LENTE INCOLOR', 'UN', 35, 0.06, 0.05, 1, NULL, 1, 8, 20, 3, 9.90, NULL),
 (4, 3, 'M', 'TOUCA DESCARTAVEL TNT PACOTE 100', 'UN', 36, 0.25, 0.23, 1, NULL, 1, 8, 12, 3, 14.00, NULL),
 (4, 3, 'M', 'MASCARA DESCARTAVEL PFF2', 'UN', 36, 0.02, 0.015, 1, NULL, 1, 8, 12, 3, 3.90, NULL),
 (4, 4, 'M', 'JAQUETA TERMICA PARA CAMARA FRIA', 'UN', 34, 1.30, 1.20, 1, NULL, 1, 8, 15, 3, 189.00, ARRAY['P', 'M', 'G', 'GG']),
 (4, 4, 'M', 'CALCA TERMICA PARA CAMARA FRIA', 'UN', 34, 0.90, 0.85, 1, NULL, 1, 8, 15, 3, 139.00, ARRAY['P', 'M', 'G', 'GG']),
 (4, 4, 'M', 'AVENTAL DE PVC BRANCO', 'UN', 36, 0.45, 0.42, 1, NULL, 1, 8, 12, 3, 24.00, NULL),
 (4, 4, 'M', 'MANGOTE PLASTICO DESCARTAVEL', 'PR', 36, 0.01, 0.01, 1, NULL, 1, 8, 12, 3, 0.90, NULL),
 -- Maintenance parts
 (5, 1, 'M', 'ROLAMENTO', 'UN', 27, 0.25, 0.22, 5, NULL, 2, 8, 18, 3, 38.00, ARRAY['6204 ZZ', '6205 2RS', '6206 2RS', '6305 ZZ', '6308 2RS', '22210 EK']),
 (5, 1, 'M', 'MANCAL UCP 205', 'UN', 27, 1.10, 1.00, 5, NULL, 2, 8, 18, 3, 96.00, NULL),
 (5, 1, 'M', 'MANCAL UCF 207', 'UN', 27, 1.60, 1.50, 5, NULL, 2, 8, 18, 3, 132.00, NULL),
 (5, 2, 'M', 'CORREIA EM V', 'UN', 28, 0.30, 0.28, 5, NULL, 2, 8, 13, 3, 27.00, ARRAY['A-38', 'A-42', 'B-50', 'B-60', 'B-75']),
 (5, 2, 'M', 'CORREIA SINCRONIZADORA HTD 8M-1200', 'UN', 28, 0.40, 0.38, 5, NULL, 2, 8, 13, 3, 165.00, NULL),
 (5, 2, 'M', 'POLIA DE ALUMINIO 2 CANAIS 150 MM', 'UN', 30, 1.20, 1.10, 5, NULL, 2, 8, 18, 3, 118.00, NULL),
 (5, 3, 'M', 'DISJUNTOR TRIPOLAR', 'UN', 29, 0.45, 0.42, 5, NULL, 2, 8, 19, 3, 89.00, ARRAY['16 A', '32 A', '63 A']),
 (5, 3, 'M', 'CONTATORA TRIPOLAR 25 A 220 V', 'UN', 29, 0.40, 0.38, 5, NULL, 2, 8, 19, 3, 142.00, NULL),
 (5, 3, 'M', 'RELE TERMICO 9-13 A', 'UN', 29, 0.20, 0.18, 5, NULL, 2, 8, 19, 3, 118.00, NULL),
 (5, 3, 'M', 'CABO FLEXIVEL 2,5 MM2', 'MT', 44, 0.03, 0.03, 5, NULL, 2, 8, 19, 3, 2.10, NULL),
 (5, 3, 'M', 'CABO PP 3X2,5 MM2', 'MT', 44, 0.12, 0.11, 5, NULL, 2, 8, 19, 3, 7.90, NULL),
 (5, 3, 'M', 'LAMPADA LED TUBULAR 18 W', 'UN', 29, 0.20, 0.18, 5, NULL, 2, 8, 19, 3, 16.50, NULL),
 (5, 3, 'M', 'SENSOR INDUTIVO M18 PNP', 'UN', 29, 0.08, 0.07, 5, NULL, 2, 8, 19, 3, 96.00, NULL),
 (5, 4, 'M', 'PARAFUSO SEXTAVADO INOX', 'UN', 30, 0.03, 0.03, 5, NULL, 2, 8, 17, 3, 1.90, ARRAY['M8X30', 'M10X40', 'M12X50']),
 (5, 4, 'M', 'PORCA SEXTAVADA INOX', 'UN', 30, 0.01, 0.01, 5, NULL, 2, 8, 17, 3, 0.45, ARRAY['M8', 'M10', 'M12']),
 (5, 4, 'M', 'ARRUELA LISA INOX', 'UN', 30, 0.005, 0.005, 5, NULL, 2, 8, 17, 3, 0.18, ARRAY['5/16', '3/8']),
 (5, 4, 'M', 'BARRA ROSCADA INOX M10 X 1 M', 'UN', 30, 0.50, 0.48, 5, NULL, 2, 8, 17, 3, 22.00, NULL),
 (5, 5, 'M', 'GAS REFRIGERANTE R404A CILINDRO 10,9 KG', 'UN', 31, 14.50, 10.90, 5, NULL, 2, 8, 11, 3, 890.00, NULL),
 (5, 5, 'M', 'AMONIA ANIDRA R717', 'KG', 32, 1.00, 1.00, 5, NULL, 2, 8, 9, 3, 9.80, NULL),
 (5, 5, 'M', 'OLEO LUBRIFICANTE PARA COMPRESSOR DE AMONIA', 'LT', 45, 0.95, 0.90, 5, NULL, 2, 8, 11, 3, 42.00, NULL),
 (5, 5, 'M', 'VALVULA SOLENOIDE 1/2 POL', 'UN', 33, 0.90, 0.85, 5, NULL, 2, 8, 18, 3, 310.00, NULL),
 (5, 5, 'M', 'FILTRO SECADOR 3/8 POL', 'UN', 33, 0.40, 0.38, 5, NULL, 2, 8, 18, 3, 58.00, NULL),
 (5, 5, 'M', 'VALVULA DE EXPANSAO TERMOSTATICA', 'UN', 33, 0.70, 0.65, 5, NULL, 2, 8, 18, 3, 420.00, NULL),
 (5, 9, 'M', 'GRELHA DE CALDEIRA EM FERRO FUNDIDO', 'UN', 30, 18.00, 17.50, 5, NULL, 2, 8, 17, 3, 260.00, NULL),
 -- Finished beef cuts (one chilled and one frozen item of each)
 (6, 1, 'P', 'PICANHA BOVINA', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 52.00, ARRAY['RESFRIADA', 'CONGELADA']),
 (6, 1, 'P', 'ALCATRA BOVINA', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 36.00, ARRAY['RESFRIADA', 'CONGELADA']),
 (6, 1, 'P', 'CONTRA FILE BOVINO', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 41.00, ARRAY['RESFRIADO', 'CONGELADO']),
 (6, 1, 'P', 'FILE MIGNON BOVINO', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 68.00, ARRAY['RESFRIADO', 'CONGELADO']),
 (6, 1, 'P', 'MAMINHA BOVINA', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 33.00, ARRAY['RESFRIADA', 'CONGELADA']),
 (6, 1, 'P', 'COXAO MOLE BOVINO', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 31.00, ARRAY['RESFRIADO', 'CONGELADO']),
 (6, 1, 'P', 'COXAO DURO BOVINO', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 28.00, ARRAY['RESFRIADO', 'CONGELADO']),
 (6, 1, 'P', 'PATINHO BOVINO', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 29.00, ARRAY['RESFRIADO', 'CONGELADO']),
 (6, 1, 'P', 'LAGARTO BOVINO', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 30.00, ARRAY['RESFRIADO', 'CONGELADO']),
 (6, 1, 'P', 'FRALDINHA BOVINA', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 34.00, ARRAY['RESFRIADA', 'CONGELADA']),
 (6, 1, 'P', 'CAPA DE FILE BOVINA', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 24.00, ARRAY['RESFRIADA', 'CONGELADA']),
 (6, 1, 'P', 'MUSCULO TRASEIRO BOVINO', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 22.00, ARRAY['RESFRIADO', 'CONGELADO']),
 (6, 2, 'P', 'ACEM BOVINO', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 23.00, ARRAY['RESFRIADO', 'CONGELADO']),
 (6, 2, 'P', 'PALETA BOVINA', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 24.50, ARRAY['RESFRIADA', 'CONGELADA']),
 (6, 2, 'P', 'PEITO BOVINO', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 19.00, ARRAY['RESFRIADO', 'CONGELADO']),
 (6, 2, 'P', 'MUSCULO DIANTEIRO BOVINO', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 21.00, ARRAY['RESFRIADO', 'CONGELADO']),
 (6, 2, 'P', 'CUPIM BOVINO', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 27.00, ARRAY['RESFRIADO', 'CONGELADO']),
 (6, 2, 'P', 'COSTELA BOVINA EM TIRAS', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 18.00, ARRAY['RESFRIADA', 'CONGELADA']),
 (6, 2, 'P', 'PESCOCO BOVINO', 'KG', 3, 1.02, 1, 3, NULL, 3, 5, 3, 1, 14.00, ARRAY['RESFRIADO', 'CONGELADO']),
 (6, 3, 'P', 'FIGADO BOVINO CONGELADO', 'KG', 6, 1.02, 1, 2, NULL, 3, 5, 3, 1, 9.50, NULL),
 (6, 3, 'P', 'CORACAO BOVINO CONGELADO', 'KG', 7, 1.02, 1, 2, NULL, 3, 5, 3, 1, 8.70, NULL),
 (6, 3, 'P', 'LINGUA BOVINA CONGELADA', 'KG', 5, 1.02, 1, 2, NULL, 3, 5, 3, 1, 16.40, NULL),
 (6, 3, 'P', 'RABADA BOVINA CONGELADA', 'KG', 7, 1.02, 1, 2, NULL, 3, 5, 3, 1, 19.90, NULL),
 (6, 3, 'P', 'BUCHO BOVINO CONGELADO', 'KG', 7, 1.02, 1, 2, NULL, 3, 5, 3, 1, 7.80, NULL),
 (6, 3, 'P', 'RIM BOVINO CONGELADO', 'KG', 7, 1.02, 1, 2, NULL, 3, 5, 3, 1, 5.90, NULL),
 -- Finished pork cuts
 (7, 1, 'P', 'PERNIL SUINO', 'KG', 8, 1.02, 1, 3, NULL, 3, 5, 3, 1, 14.50, ARRAY['RESFRIADO', 'CONGELADO']),
 (7, 1, 'P', 'LOMBO SUINO', 'KG', 8, 1.02, 1, 3, NULL, 3, 5, 3, 1, 19.00, ARRAY['RESFRIADO', 'CONGELADO']),
 (7, 1, 'P', 'COSTELA SUINA', 'KG', 8, 1.02, 1, 3, NULL, 3, 5, 3, 1, 16.00, ARRAY['RESFRIADA', 'CONGELADA']),
 (7, 1, 'P', 'BISTECA SUINA', 'KG', 8, 1.02, 1, 3, NULL, 3, 5, 3, 1, 15.50, ARRAY['RESFRIADA', 'CONGELADA']),
 (7, 1, 'P', 'PANCETA SUINA', 'KG', 8, 1.02, 1, 3, NULL, 3, 5, 3, 1, 17.00, ARRAY['RESFRIADA', 'CONGELADA']),
 (7, 1, 'P', 'PALETA SUINA', 'KG', 8, 1.02, 1, 3, NULL, 3, 5, 3, 1, 12.90, ARRAY['RESFRIADA', 'CONGELADA']),
 (7, 1, 'P', 'TOUCINHO SUINO', 'KG', 8, 1.02, 1, 3, NULL, 3, 5, 3, 1, 8.20, ARRAY['RESFRIADO', 'CONGELADO']),
 (7, 1, 'P', 'FILEZINHO SUINO', 'KG', 8, 1.02, 1, 3, NULL, 3, 5, 3, 1, 22.00, ARRAY['RESFRIADO', 'CONGELADO']),
 -- Sausages and smoked products
 (13, 1, 'P', 'LINGUICA TOSCANA', 'KG', 10, 1.02, 1, 3, NULL, 3, 5, 7, 1, 14.00, NULL),
 (13, 1, 'P', 'LINGUICA CALABRESA DEFUMADA', 'KG', 10, 1.02, 1, 3, NULL, 3, 5, 7, 1, 17.50, NULL),
 (13, 1, 'P', 'LINGUICA DE PERNIL SUINO', 'KG', 10, 1.02, 1, 3, NULL, 3, 5, 7, 1, 15.20, NULL),
 (13, 1, 'P', 'LINGUICA MISTA FINA', 'KG', 10, 1.02, 1, 3, NULL, 3, 5, 7, 1, 11.80, NULL),
 (13, 2, 'P', 'SALSICHA HOT DOG', 'KG', 10, 1.02, 1, 3, NULL, 3, 5, 7, 1, 9.40, NULL),
 (13, 2, 'P', 'MORTADELA BOLOGNA', 'KG', 10, 1.02, 1, 3, NULL, 3, 5, 7, 1, 10.90, NULL),
 (13, 2, 'P', 'MORTADELA DEFUMADA', 'KG', 10, 1.02, 1, 3, NULL, 3, 5, 7, 1, 11.60, NULL),
 (13, 3, 'P', 'BACON EM MANTA', 'KG', 11, 1.02, 1, 3, NULL, 3, 5, 3, 1, 21.00, NULL),
 (13, 3, 'P', 'COSTELA SUINA DEFUMADA', 'KG', 11, 1.02, 1, 3, NULL, 3, 5, 3, 1, 23.00, NULL),
 (13, 3, 'P', 'LOMBO CANADENSE', 'KG', 11, 1.02, 1, 3, NULL, 3, 5, 7, 1, 29.00, NULL),
 -- Grains (the grain company)
 (9, 1, 'P', 'SOJA EM GRAOS TIPO EXPORTACAO', 'SC', 12, 60.12, 60, 9, NULL, 3, 1, 6, 1, 128.00, NULL),
 (9, 1, 'P', 'SOJA EM GRAOS PADRAO', 'SC', 12, 60.12, 60, 9, NULL, 3, 1, 6, 1, 121.00, NULL),
 (9, 2, 'P', 'MILHO EM GRAOS TIPO 1', 'SC', 13, 60.12, 60, 9, NULL, 3, 1, 5, 1, 58.00, NULL),
 (9, 2, 'P', 'MILHO EM GRAOS TIPO 2', 'SC', 13, 60.12, 60, 9, NULL, 3, 1, 5, 1, 54.00, NULL),
 (9, 3, 'P', 'TRIGO PAO TIPO 1', 'SC', 14, 60.12, 60, 9, NULL, 3, 1, 5, 1, 79.00, NULL),
 (9, 3, 'P', 'TRIGO BRANQUEADOR', 'SC', 14, 60.12, 60, 9, NULL, 3, 1, 5, 1, 72.00, NULL),
 -- Services
 (8, 1, 'S', 'MANUTENCAO PREVENTIVA DE CAMARAS FRIAS', 'UN', 37, NULL, NULL, 1, NULL, 4, 10, 1, 5, 0, NULL),
 (8, 1, 'S', 'MANUTENCAO DE COMPRESSORES DE AMONIA', 'UN', 37, NULL, NULL, 1, NULL, 4, 10, 1, 5, 0, NULL),
 (8, 1, 'S', 'CALIBRACAO DE BALANCAS RODOVIARIAS', 'UN', 37, NULL, NULL, 1, NULL, 4, 10, 1, 5, 0, NULL),
 (8, 1, 'S', 'CALIBRACAO DE TERMOMETROS E BALANCAS DE PISO', 'UN', 37, NULL, NULL, 1, NULL, 4, 10, 1, 5, 0, NULL),
 (8, 1, 'S', 'DEDETIZACAO E CONTROLE INTEGRADO DE PRAGAS', 'UN', 37, NULL, NULL, 1, NULL, 4, 10, 1, 5, 0, NULL),
 (8, 1, 'S', 'LAVANDERIA DE UNIFORMES', 'UN', 37, NULL, NULL, 1, NULL, 4, 10, 1, 5, 0, NULL),
 (8, 1, 'S', 'LOCACAO DE EMPILHADEIRA ELETRICA', 'UN', 37, NULL, NULL, 1, NULL, 4, 10, 1, 5, 0, NULL),
 (8, 2, 'S', 'FRETE REFRIGERADO CARGA FRACIONADA', 'UN', 37, NULL, NULL, 1, NULL, 4, 10, 1, 5, 0, NULL),
 (8, 2, 'S', 'FRETE REFRIGERADO CARGA FECHADA', 'UN', 37, NULL, NULL, 1, NULL, 4, 10, 1, 5, 0, NULL),
 (8, 2, 'S', 'ARMAZENAGEM EM CAMARA DE TERCEIROS', 'UN', 37, NULL, NULL, 1, NULL, 4, 10, 1, 5, 0, NULL),
 (8, 3, 'S', 'ANALISE MICROBIOLOGICA DE PRODUTOS', 'UN', 37, NULL, NULL, 1, NULL, 4, 10, 1, 5, 0, NULL),
 (8, 3, 'S', 'ANALISE FISICO-QUIMICA DE AGUA', 'UN', 37, NULL, NULL, 1, NULL, 4, 10, 1, 5, 0, NULL),
 (8, 3, 'S', 'CONSULTORIA EM SEGURANCA DE ALIMENTOS (APPCC)', 'UN', 37, NULL, NULL, 1, NULL, 4, 10, 1, 5, 0, NULL),
 (8, 3, 'S', 'AUDITORIA DE CERTIFICACAO PARA EXPORTACAO', 'UN', 37, NULL, NULL, 1, NULL, 4, 10, 1, 5, 0, NULL);

-- One item per model and variant, numbered from 1001 in the order above.
CREATE TEMP TABLE item ON COMMIT DROP AS
SELECT 1000 + row_number() OVER (ORDER BY m.ordem, v.n)::integer AS codigo,
       m.*, v.variante, v.n,
       CASE WHEN v.variante IS NULL THEN m.nome ELSE m.nome || ' ' || v.variante END AS nome_item
  FROM modelo m
  LEFT JOIN LATERAL unnest(m.variantes) WITH ORDINALITY AS v(variante, n) ON true;

-- Frozen variants of finished cuts: frozen NCM and the frozen chamber.
UPDATE item SET cf = CASE cf WHEN 3 THEN 4 WHEN 8 THEN 9 ELSE cf END, alm = 2
 WHERE variante LIKE 'CONGELAD%';

ALTER TABLE kavro_mat.material DISABLE TRIGGER material_carimbo;
ALTER TABLE kavro_mat.material DISABLE TRIGGER material_auditoria;

INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo, codigo_marca,
    codigo_identificacao, codigo_unidade_medida, xyz, abc, codigo_almoxarifado, codigo_barra, padrao_codigo_barra,
    estoque_minimo, estoque_maximo, periodo_utilizacao, lead_time, aplicacao_direta, forma_compra,
    permitir_alteracao_compra, minimo_participante, lote_economico, preco_vista, preco_prazo, preco_atacado,
    custo_mercado, reducao_icms, classificacao_fiscal, id_classificacao_fiscal, id_classif_pis_cofins,
    id_classificacao_cofins, sequencial_grupo_icms, peso_bruto, peso_liquido, utiliza_lote_validade, id_layout_exp,
    observacao, tipo_devolucao_default, durabilidade_epi, tipo_validacao_durabilidade, habilita_faturamento,
    destaca_ipi_base_calculo_icms, id_tipo_item_efd, id_genero_item, id_classificacao_item_nfe, codigo_lst,
    aliquota_icms_interno, papel_imune, tipo_servico, quantidade_servico, id_codigo_atividade, id_grupo_picking,
    situacao, data_criacao, usuario_criacao, data_alteracao, usuario_alteracao)
SELECT i.codigo, i.nome_item, i.t, i.f, i.g, i.mar, i.idf, i.un,
       CASE WHEN i.f IN (6, 7, 9, 13) THEN 'X' WHEN i.f IN (3, 4) THEN 'Y' ELSE 'Z' END,
       CASE WHEN i.custo >= 100 THEN 'A' WHEN i.custo >= 20 THEN 'B' ELSE 'C' END,
       i.alm,
       NULL, CASE WHEN i.t = 'M' THEN 'UI' END,
       0, 0, 'C', fam.lead_time, fam.aplicacao_direta, fam.forma_compra, 'N', 3,
       CASE WHEN i.t = 'M' AND i.un IN ('UN', 'PR', 'CX') THEN 10 ELSE 1 END,
       0, 0, 0, i.custo, 0,
       cf.codigo_ncm, i.cf,
       CASE WHEN cf.codigo_situacao_pis_cofins = '06' THEN 2 WHEN cf.codigo_situacao_pis_cofins = '09' THEN 3 ELSE 1 END,
       CASE WHEN cf.codigo_situacao_pis_cofins = '06' THEN 2 WHEN cf.codigo_situacao_pis_cofins = '09' THEN 3 ELSE 1 END,
       CASE WHEN i.t = 'M' THEN 3 END,
       i.pb, i.pl,
       CASE WHEN i.t = 'P' AND i.f <> 9 THEN 'S' ELSE 'N' END,
       CASE WHEN i.t = 'P' AND i.variante LIKE 'CONGELAD%' THEN 1 END,
       CASE WHEN i.f = 4 THEN 'Substituir quando apresentar desgaste ou perda de isolamento.' END,
       CASE WHEN i.t = 'M' AND i.alm IN (1, 4, 5) THEN 1 END,
       CASE WHEN i.f = 4 AND i.g = 1 THEN 30 WHEN i.f = 4 AND i.g = 2 THEN 180 WHEN i.f = 4 THEN 90 ELSE 0 END,
       CASE WHEN i.f = 4 AND i.g = 2 THEN 'G' ELSE 'M' END,
       CASE WHEN i.t = 'S' AND i.g = 2 THEN 1 WHEN i.nome LIKE 'PALETE PBR%' THEN 1 ELSE 0 END,
       0, i.efd, i.gen, i.nfe,
       CASE WHEN i.t = 'S' THEN at.codigo_atividade END,
       CASE WHEN i.t = 'P' AND i.f <> 9 THEN 17 END,
       0,
       CASE WHEN i.t = 'S' THEN CASE i.g WHEN 2 THEN 'K' WHEN 3 THEN 'V' ELSE 'M' END END,
       CASE WHEN i.t = 'S' THEN CASE i.g WHEN 1 THEN 'H' ELSE 'D' END END,
       CASE WHEN i.t = 'S' THEN at.id_codigo_atividade END,
       CASE WHEN i.t = 'P' AND i.f IN (6, 7) THEN CASE WHEN i.alm = 2 THEN 2 ELSE 1 END
            WHEN i.t = 'P' AND i.f = 13 THEN 3 END,
       'D',
       localtimestamp(0) - make_interval(days => 30 + (i.codigo * 37) % 700, hours => (i.codigo * 7) % 10),
       CASE WHEN i.f = 9 THEN 'diego' WHEN i.f IN (2, 3, 4, 5, 8) AND i.codigo % 3 = 0 THEN 'carla' ELSE 'ana' END,
       CASE WHEN i.codigo % 4 = 0 THEN localtimestamp(0) - make_interval(days => (i.codigo * 13) % 30) END,
       CASE WHEN i.codigo % 4 = 0 THEN CASE WHEN i.f = 9 THEN 'diego' ELSE 'carla' END END
  FROM item i
  JOIN kavro_mat.familia fam ON fam.codigo_familia = i.f
  JOIN kavro_fis.classificacao_fiscal cf ON cf.id_classificacao_fiscal = i.cf
  LEFT JOIN kavro_mat.codigo_atividade at ON at.codigo_atividade =
       CASE WHEN i.nome LIKE 'FRETE%' OR i.nome LIKE 'ARMAZENAGEM%' THEN '16.02'
            WHEN i.nome LIKE 'DEDETIZACAO%' THEN '07.13'
            WHEN i.nome LIKE 'LAVANDERIA%' THEN '14.10'
            WHEN i.nome LIKE 'LOCACAO%' THEN '03.04'
            WHEN i.nome LIKE 'ANALISE%' THEN '40.01'
            WHEN i.nome LIKE 'CONSULTORIA%' OR i.nome LIKE 'AUDITORIA%' THEN '17.01'
            ELSE '14.01' END
ON CONFLICT DO NOTHING;

ALTER TABLE kavro_mat.material ENABLE TRIGGER material_carimbo;
ALTER TABLE kavro_mat.material ENABLE TRIGGER material_auditoria;
SELECT setval('kavro_mat.sq_codigo_material', greatest((SELECT max(codigo_material) FROM kavro_mat.material), 1000));

-- Sales products: the principal product (main unit, box quantity 1) of every finished item, a box
-- product for the beef and pork cuts, and the billing products of the billable materials and services.
ALTER TABLE kavro_ven.produto DISABLE TRIGGER produto_carimbo;
ALTER TABLE kavro_ven.produto DISABLE TRIGGER produto_auditoria;

INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, descricao_faturamento, descricao_exportacao,
    tipo, natureza, codigo_familia, codigo_grupo, codigo_identificacao, codigo_marca, codigo_almoxarifado, marca,
    principal, codigo_unidade_medida, codigo_unidade_peso, quantidade_caixa, quantidade_caixa_pallet, embalagem,
    id_embalagem, peso_bruto, peso_liquido, especie_volume, volume, codigo_barra, padrao_codigo_barra,
    classificacao_fiscal, id_classificacao_fiscal, sequencial_grupo_icms, codigo_situacao_tributaria, aliquota_icms,
    id_tipo_item_efd, sequencial_linha, tipo_classificacao, id_tipo_conservacao, dias_validade, id_inspecao_federal,
    sif, id_categoria_sif, id_grupo, id_ficha_tecnica, calcula_validade_sobre, data_criacao_produto,
    usuario_criacao_produto, data_alteracao_produto, usuario_alteracao_produto)
SELECT x.codigo_produto, m.codigo_material, m.nome, left(m.nome, 60),
       CASE WHEN m.id_layout_exp IS NOT NULL THEN 'FROZEN BEEF - ' || m.nome END,
       'U', CASE WHEN m.tipo_material = 'S' THEN 'S' ELSE 'P' END,
       m.codigo_familia, m.codigo_grupo, m.codigo_identificacao, m.codigo_marca, m.codigo_almoxarifado,
       CASE WHEN m.codigo_familia IN (6, 7, 13) THEN 'TAQUARI' END,
       x.principal, x.unidade, x.unidade, x.quantidade_caixa,
       CASE WHEN m.codigo_familia IN (6, 7, 13) THEN 48 WHEN m.codigo_familia = 9 THEN 40 END,
       CASE WHEN m.codigo_familia IN (6, 7, 13) THEN CASE WHEN m.codigo_almoxarifado = 2 THEN 'CAIXA 20 KG' ELSE 'CAIXA 10 KG' END
            WHEN m.codigo_familia = 9 THEN 'SACARIA 60 KG' END,
       CASE WHEN m.codigo_familia IN (6, 7, 13) THEN CASE WHEN m.codigo_almoxarifado = 2 THEN 1 ELSE 2 END
            WHEN m.codigo_familia = 9 THEN 5 END,
       coalesce(m.peso_bruto, 1) * x.quantidade_caixa, coalesce(m.peso_liquido, 1) * x.quantidade_caixa,
       CASE WHEN m.codigo_familia = 9 THEN 'SACO' WHEN m.tipo_material = 'S' THEN ' ' ELSE 'CAIXA' END,
       CASE WHEN x.principal = 0 THEN 0.042 ELSE 0 END,
       CASE WHEN m.tipo_material = 'P' THEN pg_temp.ean13('7891234' || lpad(x.codigo_produto, 5, '0')) ELSE m.codigo_barra END,
       CASE WHEN m.tipo_material = 'P' THEN '13' ELSE m.padrao_codigo_barra END,
       m.classificacao_fiscal, m.id_classificacao_fiscal,
       CASE WHEN m.codigo_familia IN (6, 7) THEN 1 WHEN m.codigo_familia = 13 THEN 2 WHEN m.codigo_familia = 9 THEN 4 ELSE 5 END,
       CASE WHEN m.codigo_familia = 9 THEN '051' WHEN m.tipo_material = 'S' THEN '090' ELSE '000' END,
       CASE WHEN m.codigo_familia = 9 THEN 0 WHEN m.tipo_material = 'S' THEN 0 ELSE 12 END,
       m.id_tipo_item_efd,
       CASE WHEN m.codigo_familia = 6 AND m.codigo_grupo = 3 THEN 2 ELSE coalesce(f.sequencial_linha, 6) END,
       CASE WHEN m.codigo_familia = 6 AND m.codigo_grupo = 3 THEN 'MIU' ELSE 'CSO' END,
       CASE WHEN m.codigo_almoxarifado = 2 THEN 2 WHEN m.codigo_familia IN (6, 7) THEN 1 WHEN m.tipo_material = 'P' THEN 3 END,
       CASE WHEN m.codigo_almoxarifado = 2 THEN 365 WHEN m.codigo_familia IN (6, 7) THEN 45
            WHEN m.codigo_familia = 13 THEN 60 WHEN m.codigo_familia = 9 THEN 180 END,
       CASE WHEN m.codigo_familia IN (6, 7, 13) THEN 1 END,
       CASE WHEN m.codigo_familia IN (6, 7, 13) THEN '1234' END,
       CASE WHEN m.codigo_familia = 6 AND m.codigo_grupo = 3 THEN 2 WHEN m.codigo_familia = 6 THEN 1
            WHEN m.codigo_familia = 7 THEN 3 WHEN m.codigo_familia = 13 THEN 4 END,
       CASE WHEN m.codigo_familia = 6 AND m.codigo_grupo = 1 THEN 1 WHEN m.codigo_familia = 6 AND m.codigo_grupo = 2 THEN 2
            WHEN m.codigo_familia = 7 THEN 3 END,
       CASE WHEN m.nome = 'LINGUICA TOSCANA' THEN 1 WHEN m.nome = 'SALSICHA HOT DOG' THEN 2 END,
       'E',
       m.data_criacao + interval '2 hours', m.usuario_criacao, m.data_alteracao, m.usuario_alteracao
  FROM kavro_mat.material m
  JOIN kavro_mat.familia f ON f.codigo_familia = m.codigo_familia
  CROSS JOIN LATERAL (
      SELECT m.codigo_material::text AS codigo_produto, 1 AS principal, m.codigo_unidade_medida AS unidade,
             1::numeric AS quantidade_caixa
       WHERE m.tipo_material = 'P' OR m.habilita_faturamento = 1
      UNION ALL
      SELECT (90000 + m.codigo_material)::text, 0, 'CX', CASE WHEN m.codigo_almoxarifado = 2 THEN 20 ELSE 10 END
       WHERE m.tipo_material = 'P' AND m.codigo_familia IN (6, 7)) x
 WHERE m.codigo_material BETWEEN 1001 AND 9999
ON CONFLICT DO NOTHING;

ALTER TABLE kavro_ven.produto ENABLE TRIGGER produto_carimbo;
ALTER TABLE kavro_ven.produto ENABLE TRIGGER produto_auditoria;

-- Unit conversions: the main unit as the default purchase unit, plus boxes and gallons where they apply.
INSERT INTO kavro_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao, unidade_default)
SELECT codigo_material, codigo_unidade_medida, 1, 1 FROM kavro_mat.material WHERE codigo_material BETWEEN 1001 AND 9999
UNION ALL
SELECT codigo_material, 'CX', CASE WHEN codigo_almoxarifado = 2 THEN 20 ELSE 10 END, 0
  FROM kavro_mat.material WHERE tipo_material = 'P' AND codigo_familia IN (6, 7) AND codigo_material BETWEEN 1001 AND 9999
UNION ALL
SELECT codigo_material, 'CX', 100, 0
  FROM kavro_mat.material WHERE codigo_familia = 5 AND codigo_grupo = 4 AND codigo_material BETWEEN 1001 AND 9999
UNION ALL
SELECT codigo_material, 'GL', 5, 0
  FROM kavro_mat.material WHERE codigo_familia = 3 AND codigo_unidade_medida = 'LT' AND codigo_material BETWEEN 1001 AND 9999
ON CONFLICT DO NOTHING;

INSERT INTO kavro_mat.unidade_equivalente (codigo_material, codigo_unidade_medida, fator_conversao, metodo_conversao_unidade)
SELECT codigo_material, 'CX', CASE WHEN codigo_almoxarifado = 2 THEN 20 ELSE 10 END, 'A'
  FROM kavro_mat.material m
 WHERE tipo_material = 'P' AND codigo_familia IN (6, 7) AND codigo_material BETWEEN 1001 AND 9999
   AND NOT EXISTS (SELECT 1 FROM kavro_mat.unidade_equivalente e WHERE e.codigo_material = m.codigo_material);

-- Storage rows of the default warehouse, with limits for the stocked consumables.
INSERT INTO kavro_mat.estoque (codigo_almoxarifado, codigo_material, id_endereco_almoxarifado, codigo_unidade_medida,
    estoque_minimo, estoque_maximo, ativo, codigo_identificacao, xyz)
SELECT m.codigo_almoxarifado, m.codigo_material,
       CASE WHEN m.codigo_almoxarifado = 2 THEN 1 + m.codigo_material % 12
            WHEN m.codigo_almoxarifado = 3 THEN 13 + m.codigo_material % 8 END,
       m.codigo_unidade_medida,
       CASE WHEN m.tipo_material = 'M' AND m.codigo_familia IN (2, 3, 4, 5) THEN 5 + m.codigo_material % 20 ELSE 0 END,
       CASE WHEN m.tipo_material = 'M' AND m.codigo_familia IN (2, 3, 4, 5) THEN 50 + m.codigo_material % 200 ELSE 0 END,
       1, m.codigo_identificacao, m.xyz
  FROM kavro_mat.material m
 WHERE m.tipo_material <> 'S' AND m.codigo_material BETWEEN 1001 AND 9999
ON CONFLICT DO NOTHING;
-- Frozen cuts are also stored at the third-party warehouse.
INSERT INTO kavro_mat.estoque (codigo_almoxarifado, codigo_material, id_endereco_almoxarifado, codigo_unidade_medida,
    estoque_minimo, estoque_maximo, ativo, codigo_identificacao, xyz)
SELECT 7, m.codigo_material, 21 + m.codigo_material % 4, m.codigo_unidade_medida, 0, 0, 1, m.codigo_identificacao, m.xyz
  FROM kavro_mat.material m
 WHERE m.codigo_almoxarifado = 2 AND m.codigo_familia IN (6, 7) AND m.codigo_material BETWEEN 1001 AND 9999
ON CONFLICT DO NOTHING;

-- Suppliers of the consumables: the suppliers of their group.
INSERT INTO kavro_mat.material_fornecedor (codigo_fornecedor, codigo_material, descricao, codigo_unidade_medida,
    codigo_material_fornecedor)
SELECT gf.codigo_fornecedor, m.codigo_material, m.nome, m.codigo_unidade_medida, m.codigo_material::text
  FROM kavro_mat.material m
  JOIN kavro_mat.grupo_fornecedor gf ON gf.codigo_familia = m.codigo_familia AND gf.codigo_grupo = m.codigo_grupo
 WHERE m.codigo_material BETWEEN 1001 AND 9999
ON CONFLICT DO NOTHING;

-- Stock movement of the last two months: an entry, and for consumables and finished goods an exit.
INSERT INTO kavro_mat.saldo_estoque (codigo_almoxarifado, codigo_material, data, entrada, saida, saldo, custo_medio)
SELECT m.codigo_almoxarifado, m.codigo_material, current_date - 60, q.entrada, 0, q.entrada, m.custo_mercado
  FROM kavro_mat.material m
 CROSS JOIN LATERAL (SELECT CASE WHEN m.codigo_unidade_medida = 'KG' THEN 500 + (m.codigo_material % 17) * 100
                                 WHEN m.codigo_unidade_medida = 'SC' THEN 2000 + (m.codigo_material % 7) * 500
                                 ELSE 20 + m.codigo_material % 80 END::numeric AS entrada) q
 WHERE m.tipo_material <> 'S' AND m.codigo_familia <> 1 AND m.codigo_material BETWEEN 1001 AND 9999
UNION ALL
SELECT m.codigo_almoxarifado, m.codigo_material, current_date - 12, 0, q.saida, q.entrada - q.saida,
       round(m.custo_mercado * 1.03, 6)
  FROM kavro_mat.material m
 CROSS JOIN LATERAL (SELECT CASE WHEN m.codigo_unidade_medida = 'KG' THEN 500 + (m.codigo_material % 17) * 100
                                 WHEN m.codigo_unidade_medida = 'SC' THEN 2000 + (m.codigo_material % 7) * 500
                                 ELSE 20 + m.codigo_material % 80 END::numeric AS entrada,
                            CASE WHEN m.codigo_unidade_medida = 'KG' THEN 300 + (m.codigo_material % 5) * 40
                                 WHEN m.codigo_unidade_medida = 'SC' THEN 1500
                                 ELSE 10 + m.codigo_material % 10 END::numeric AS saida) q
 WHERE m.tipo_material <> 'S' AND m.codigo_familia IN (3, 4, 6, 7, 9, 13) AND m.codigo_material BETWEEN 1001 AND 9999
ON CONFLICT DO NOTHING;

-- Blocked items, and one that was blocked and unblocked again, as the users recorded them in the
-- supplies list; the database derives each situation from the history. The stamps and change
-- history below carry the demo users, whoever installs the demo.
ALTER TABLE kavro_mat.material DISABLE TRIGGER material_carimbo;
ALTER TABLE kavro_mat.material DISABLE TRIGGER material_auditoria;
INSERT INTO kavro_mat.historico_bloqueio_material (codigo_material, data, motivo, tipo, usuario, id_motivo_bloqueio_material)
SELECT m.codigo_material, localtimestamp(0) - make_interval(days => b.dias), r.descricao, r.tipo, b.usuario,
       r.id_motivo_bloqueio_material
  FROM (VALUES ('NOVILHA PRECOCE PARA ABATE', 1, 90, 'ana'),
               ('CAIXA MASTER EXPORTACAO 27 KG', 1, 60, 'carla'),
               ('FILME SHRINK TERMOENCOLHIVEL 600 MM', 2, 45, 'carla'),
               ('DETERGENTE ACIDO PARA CIP 50 L', 3, 50, 'carla'),
               ('DETERGENTE ACIDO PARA CIP 50 L', 6, 20, 'carla'),
               ('BOTINA DE SEGURANCA BICO COMPOSITE N 38', 1, 30, 'carla'),
               ('CABO PP 3X2,5 MM2', 4, 15, 'carla'),
               ('GRELHA DE CALDEIRA EM FERRO FUNDIDO', 1, 400, 'ana'),
               ('RIM BOVINO CONGELADO', 1, 25, 'ana'),
               ('MORTADELA DEFUMADA', 1, 10, 'ana'),
               ('TRIGO BRANQUEADOR', 3, 5, 'diego'),
               ('LAVANDERIA DE UNIFORMES', 2, 35, 'carla'),
               ('SACO PLASTICO PARA VACUO 15X25 CM', 4, 8, 'ana')) b(nome, motivo, dias, usuario)
  JOIN kavro_mat.material m ON m.nome = b.nome
  JOIN kavro_mat.motivo_bloqueio_material r ON r.id_motivo_bloqueio_material = b.motivo
 WHERE NOT EXISTS (SELECT 1 FROM kavro_mat.historico_bloqueio_material)
 ORDER BY b.dias DESC;

-- Some recent changes, so that the change history has something to show.
ALTER TABLE kavro_mat.material ENABLE TRIGGER material_auditoria;
CREATE TEMP TABLE auditoria_antes ON COMMIT DROP AS
SELECT coalesce(max(id_log_auditoria), 0) AS id FROM tavrolin$aud.log_auditoria;

UPDATE kavro_mat.material
   SET custo_mercado = round(custo_mercado * 1.08, 2), lead_time = 12,
       data_alteracao = localtimestamp(0) - interval '6 days', usuario_alteracao = 'carla'
 WHERE nome LIKE 'ROLAMENTO 62%' AND lead_time IS DISTINCT FROM 12;
UPDATE kavro_mat.material
   SET nome = 'LUVA NITRILICA DESCARTAVEL AZUL CAIXA 100 M',
       observacao = 'Cor azul para detecção visual em caso de rasgo.',
       data_alteracao = localtimestamp(0) - interval '4 days', usuario_alteracao = 'carla'
 WHERE nome = 'LUVA NITRILICA DESCARTAVEL CAIXA 100 M';
UPDATE kavro_mat.material
   SET peso_bruto = 1.03, observacao = 'Peça embalada a vácuo, caixa de 20 kg.',
       data_alteracao = localtimestamp(0) - interval '2 days', usuario_alteracao = 'ana'
 WHERE nome = 'PICANHA BOVINA CONGELADA' AND peso_bruto <> 1.03;
ALTER TABLE kavro_ven.produto DISABLE TRIGGER produto_carimbo;
UPDATE kavro_ven.produto
   SET dias_validade = 540, descricao_exportacao = 'FROZEN BONELESS BEEF RUMP CAP (PICANHA)',
       data_alteracao_produto = localtimestamp(0) - interval '2 days', usuario_alteracao_produto = 'ana'
 WHERE descricao = 'PICANHA BOVINA CONGELADA' AND principal = 1 AND dias_validade <> 540;
ALTER TABLE kavro_ven.produto ENABLE TRIGGER produto_carimbo;
ALTER TABLE kavro_mat.material ENABLE TRIGGER material_carimbo;

UPDATE tavrolin$aud.log_auditoria l
   SET usuario = m.usuario_alteracao, data = m.data_alteracao
  FROM kavro_mat.material m
 WHERE m.codigo_material::text = l.chave AND l.id_log_auditoria > (SELECT id FROM auditoria_antes);
