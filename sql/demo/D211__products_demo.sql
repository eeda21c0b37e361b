-- Products: the company's bar-code contract and the sales quotas of the beef line.
INSERT INTO kavro_mat.ean_homologado (id_ean_homologado, contrato, faixa_produto_inicial, faixa_produto_final) VALUES
 (1, '789123456', 1, 99999)
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_mat.ean_homologado', 'id_ean_homologado'), 1);

INSERT INTO kavro_ven.cota_venda (id_cota_venda, codigo_cota, descricao, sequencial_linha) VALUES
 (1, 1, 'COTA MERCADO INTERNO', 1), (2, 2, 'COTA EXPORTACAO', 1), (3, 3, 'COTA VAREJO', 2)
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_ven.cota_venda', 'id_cota_venda'), 3);
