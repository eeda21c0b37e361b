-- Languages, print images, and the crops, pests and application forms of the agronomic
-- prescription.
INSERT INTO kavro_pcp.idioma (id_idioma, descricao, unicode) VALUES
 (1, 'PORTUGUÊS', 0), (2, 'INGLÊS', 0), (3, 'ESPANHOL', 0), (4, 'CHINÊS', 1), (5, 'RUSSO', 1), (6, 'ÁRABE', 1)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_ven.imagem_etiqueta (id_imagem_etiqueta, descricao, tipo) VALUES
 (1, 'LOGOTIPO SIF PRODUTO', 'PR'), (2, 'SELO EXPORTACAO', 'PR'), (3, 'CABECALHO CAIXA', 'CX')
ON CONFLICT DO NOTHING;

INSERT INTO kavro_agr.cultura (id_cultura, codigo_cultura, descricao) VALUES
 (1, 10, 'SOJA'), (2, 20, 'MILHO'), (3, 30, 'TRIGO'), (4, 40, 'ALGODÃO')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_agr.cultura', 'id_cultura'), 4);

INSERT INTO kavro_agr.praga (id_praga, codigo_praga, nome_vulgar, nome_cientifico) VALUES
 (1, 101, 'LAGARTA-DA-SOJA', 'Anticarsia gemmatalis'), (2, 102, 'PERCEVEJO-MARROM', 'Euschistus heros'),
 (3, 103, 'FERRUGEM-ASIÁTICA', 'Phakopsora pachyrhizi'), (4, 104, 'LAGARTA-DO-CARTUCHO', 'Spodoptera frugiperda')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_agr.praga', 'id_praga'), 4);

INSERT INTO kavro_agr.forma_aplicacao (id_forma_aplicacao, codigo_forma_aplicacao, descricao) VALUES
 (1, 1, 'PULVERIZAÇÃO TERRESTRE'), (2, 2, 'PULVERIZAÇÃO AÉREA'), (3, 3, 'TRATAMENTO DE SEMENTES')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_agr.forma_aplicacao', 'id_forma_aplicacao'), 3);
